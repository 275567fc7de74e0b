#pragma once
// Puts the autopilot in the seat of a play scene that is already running,
// holding the HUD's own buttons. It flies the level and stays on the result
// panel, so whoever asked for it decides what comes next.
namespace ember {

class Autopilot;
class World;

// Null (with a log line) when the scene has no flight controls.
Autopilot* attachAutopilot(World& world);

}  // namespace ember
