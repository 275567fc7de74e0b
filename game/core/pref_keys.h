#pragma once
// Every key the game keeps in the preferences store. They are the stored file
// format: renaming one loses the players' progress and settings.
namespace ember::PrefKeys {

inline constexpr const char* sound = "sound";                    // int, 0 = effects on, 1 = off
inline constexpr const char* music = "music";                    // int, 0 = music on, 1 = off
inline constexpr const char* vehicleControl = "VehicleControl";  // "buttons", "joystick", "tilt"
inline constexpr const char* unlockedMissions = "unlockedMissions";  // "<mission>_<level>"
inline constexpr const char* tut1 = "tut1";       // int, 1 once tutorial 1 was dismissed
inline constexpr const char* tut2 = "tut2";       // int, non-zero skips the tutorial
inline constexpr const char* heli01 = "Heli_01";  // "Purchased" = skin 1 unlocked
inline constexpr const char* heli02 = "Heli_02";
inline constexpr const char* heli03 = "Heli_03";
inline constexpr const char* owned = "Owned";              // int, chosen skin 1..3, 0 = none
inline constexpr const char* totalPoints = "totalPoints";  // int, score of the last level
inline constexpr const char* removeAds = "RemoveAds";      // "true" suppresses interstitials

inline constexpr const char* purchased = "Purchased";
inline constexpr const char* defaultUnlock = "1_1";
inline constexpr const char* defaultVehicleControl = "buttons";

}  // namespace ember::PrefKeys
