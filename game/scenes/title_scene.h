#pragma once
// "MainMenu" for now: the title over a dark sky and a Play button into the
// play scene at the selected level. The full menu replaces it.
namespace ember {

class World;

void buildTitleScene(World& world);

}  // namespace ember
