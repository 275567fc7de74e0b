#pragma once
// Every UI widget, for code that wants them all: the canvas, the base
// widget and its layout rules, image, text, button, the second toolkit's
// label, sprite widget and scale tween, and the on-screen joystick.
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/label.h"
#include "engine/ui/scale_tween.h"
#include "engine/ui/sprite_widget.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_base.h"
