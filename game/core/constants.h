#pragma once
// The sound, music and control-layout settings. No state of its own: every
// call is one access to the preferences store, so a change made on one screen
// is seen by the next query anywhere else.
#include <string>

#include "engine/core/prefs.h"

namespace ember {

class Constants {
  public:
    Constants() = delete;

    // The stored flags are inverted: 0 means on, anything else off.
    static bool isSoundOn(const Prefs& prefs);
    static bool isMusicOn(const Prefs& prefs);
    // Callers pass 1 to switch off, 0 to switch on.
    static void setSound(Prefs& prefs, int val);
    static void setMusic(Prefs& prefs, int val);

    static std::string GetVehicleControl(const Prefs& prefs);
    static void SetVehicleControl(Prefs& prefs, const std::string& newVal);
};

}  // namespace ember
