// A hold on the settings file for the developer tools, which must leave the player's "kobla.cfg" alone.
#pragma once

// From now on SAVESETTINGS keeps the settings and save slots in SETTING only, never in the file.
void leaveSettingsFileAlone();
