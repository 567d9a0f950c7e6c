// The application shell: start-up, settings file, menu loop, title, help, settings and in-game screens.
#pragma once

#include <cstdint>
#include <string>

// Start-up steps up to the menu loop. With readSettingsFile false, SETTING is used as it stands.
void startGame(bool readSettingsFile);
void menuLoop();              // title menu and level chain until Quit
[[noreturn]] void SHUTDOWNSTUFF();
void freeGameResources();     // SHUTDOWNSTUFF's freeing, without ending the program

void readSettings(const std::string& path);   // into SETTING; missing values 0 or empty
// SETTING's changes to "kobla.cfg", atomically, over what another game may have saved meanwhile;
// false when it failed (told on standard error), with the reason in settingsSaveFailure().
bool SAVESETTINGS();
bool writeSettings(const std::string& path);  // SAVESETTINGS to another path
const std::string& settingsSaveFailure();

int32_t MENUSCREEN();         // 1 Play, 2 Help, 3 Settings, 4 Quit
void HELPSCREEN();
void SETTINGSCREEN();
int32_t GAMEMENU();           // 0 back to the game, 1..5 the chosen item
// The save and load dialogs, one step of the game loop's frame each.
void SAVEDIALOG(int32_t& PIPPLE, int32_t& TICKER);
void LOADDIALOG(int32_t& PIPPLE, int32_t& TICKER);
