#pragma once
// Scene-data wiring of buttons to behaviour methods, the way an editor binds
// UI events: the listener holds a Ref, so a destroyed target is skipped.
#include "engine/core/ref.h"
#include "engine/ui/widget.h"

namespace ember {

template <class T>
void onClick(Button& button, T& target, void (T::*method)()) {
    Ref<T> ref(&target);
    button.addClickListener([ref, method] {
        if (T* t = ref.get()) (t->*method)();
    });
}

template <class T>
void onHold(Button& button, T& target, void (T::*down)(), void (T::*up)()) {
    Ref<T> ref(&target);
    button.addPointerDownListener([ref, down] {
        if (T* t = ref.get()) (t->*down)();
    });
    button.addPointerUpListener([ref, up] {
        if (T* t = ref.get()) (t->*up)();
    });
}

}  // namespace ember
