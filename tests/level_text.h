// Builds level file texts for tests, one field per line as the game's writer lays them out.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

struct LevelText {
    std::string header = "LEVEL";
    std::string name = "Test level";
    std::string far = "far.bmp";
    std::string near = "near.bmp";
    int startX = 40, startY = 50;
    std::vector<std::string> blocks;
    std::vector<std::string> data = std::vector<std::string>(16);
    std::vector<std::string> creatures;
    std::string blockCount, creatureCount;  // written instead of the real counts when not empty

    // x, y, w, h, solidity, moving, effect, p1..p4, frames
    LevelText& block(std::initializer_list<int> fields, std::initializer_list<int> frames = {1}) {
        std::string b = "BLOCK: " + std::to_string(blocks.size() + 1) + "\n";
        for (int v : fields) b += num(v);
        b += num(static_cast<int>(frames.size()));
        for (int v : frames) b += num(v);
        blocks.push_back(b + "--------\n");
        return *this;
    }
    // x, y, w, h, kind, health, p1..p8, sounds 1..4; then eight animations of frame lists
    LevelText& creature(std::initializer_list<int> fields, std::vector<std::vector<int>> anims = {}) {
        anims.resize(8, {1});
        std::string c = "--- ENTITY:  " + std::to_string(creatures.size() + 1) + "\n";
        for (int v : fields) c += num(v);
        for (const auto& a : anims) {
            c += num(static_cast<int>(a.size()));
            for (int v : a) c += num(v);
        }
        creatures.push_back(c);
        return *this;
    }
    std::string text() const {
        std::string t = header + "\n" + name + "\n" + far + "\n" + near + "\n";
        t += blockCount.empty() ? num(static_cast<int>(blocks.size())) : blockCount + "\n";
        t += num(startX) + num(startY);
        for (const auto& b : blocks) t += b;
        t += "LEVEL DATA\n";
        for (const auto& d : data) t += d + "\n";
        t += "--------\n";
        t += creatureCount.empty() ? num(static_cast<int>(creatures.size())) : creatureCount + "\n";
        for (const auto& c : creatures) t += c;
        return t;
    }
    static std::string num(int v) {
        char line[16];
        std::snprintf(line, sizeof line, v < 0 ? "%d\n" : " %d\n", v);
        return line;
    }
};
