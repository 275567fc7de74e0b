/*
 * Passes each setting straight to or from Prefs, supplying a default on reads. With no stored
 * flag, sound and music read as 0 and so count as on.
 */
#include "game/core/constants.h"

#include "game/core/pref_keys.h"

namespace ember {

bool Constants::isSoundOn(const Prefs& prefs) {
    return prefs.getInt(PrefKeys::sound, 0) == 0;
}

bool Constants::isMusicOn(const Prefs& prefs) {
    return prefs.getInt(PrefKeys::music, 0) == 0;
}

void Constants::setSound(Prefs& prefs, int val) {
    prefs.setInt(PrefKeys::sound, val);
}

void Constants::setMusic(Prefs& prefs, int val) {
    prefs.setInt(PrefKeys::music, val);
}

// Falls back to defaultVehicleControl when nothing is stored, without writing that default to the
// store.
std::string Constants::GetVehicleControl(const Prefs& prefs) {
    return prefs.getString(PrefKeys::vehicleControl, PrefKeys::defaultVehicleControl);
}

void Constants::SetVehicleControl(Prefs& prefs, const std::string& newVal) {
    prefs.setString(PrefKeys::vehicleControl, newVal);
}

}  // namespace ember
