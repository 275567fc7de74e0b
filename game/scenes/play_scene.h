#pragma once
// "PlayScene", the one scene for every level.
namespace ember {

class World;

// What the app asks of the play scene beyond its data.
struct PlaySceneOptions {
    enum class Pilot { none, fly, crash } pilot = Pilot::none;
};

void buildPlayScene(World& world);

}  // namespace ember
