#pragma once
// The more-games panel's row of every catalogue game whose icon has
// arrived, each a MoreGamesList item that opens its own store page. It is
// rebuilt each time the panel opens, so icons that came late show then.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

class MoreGamesList;

class MoreGamesShelf : public BehaviourOf<MoreGamesShelf> {
  public:
    std::string_view typeName() const override { return "MoreGamesShelf"; }

    // Editor-set.
    Ref<SceneObject> itemPrefab;
    Ref<SceneObject> itemsParent;
    float spacing = 150.f;  // canvas units between item centres
    int maxItems = 6;

    std::vector<Ref<MoreGamesList>> items;

    void onActivate() override;

  private:
    Routine fill();
    void rebuild();
};

}  // namespace ember
