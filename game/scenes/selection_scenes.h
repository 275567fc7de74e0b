#pragma once
// "MissionSelection" and "LevelSelection", between the main menu and play.
namespace ember {

class World;

void buildMissionSelectionScene(World& world);
void buildLevelSelectionScene(World& world);

}  // namespace ember
