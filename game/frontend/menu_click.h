#pragma once
// The menu screens' button click: played only when effects are on and the
// sound controller exists; the action after it happens either way.
namespace ember {

class World;

void playMenuClick(World& world);

}  // namespace ember
