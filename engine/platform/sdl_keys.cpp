/*
 * Names keys for the game and merges who holds them. keyName turns an SDL key into the game's name
 * for it, and HeldKeys keeps one bit per source under each name, so Input hears of a key only when
 * its first holder presses or its last one lets go.
 */
#include "engine/platform/sdl_keys.h"

#include "engine/core/input.h"

namespace ember {

std::string keyName(const SDL_Keysym& key) {
    // The phone's back key is the game's escape.
    if (key.scancode == SDL_SCANCODE_AC_BACK || key.sym == SDLK_AC_BACK) return "escape";
    const SDL_Keycode k = key.sym;
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, char('a' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, char('0' + (k - SDLK_0)));
    switch (k) {
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_SPACE:
            return "space";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "return";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        default:
            break;
    }
    // Letters on another layout still reach the game by their position.
    const SDL_Scancode s = key.scancode;
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return std::string(1, char('a' + (s - SDL_SCANCODE_A)));
    // An empty name tells pollEvents to ignore the key.
    return {};
}

namespace {

uint8_t bit(KeySource source) {
    return uint8_t(1u << unsigned(source));
}

}  // namespace

void HeldKeys::set(Input& input, KeySource source, std::string_view name, bool down) {
    Entry* entry = nullptr;
    for (Entry& e : entries_)
        if (e.name == name) entry = &e;
    if (!entry) {
        if (!down) return;
        entry = &entries_.emplace_back(Entry{std::string(name)});
    }
    // If keyboard and gamepad both hold "w", letting go on the pad clears one bit, was and is are
    // both true, and Input hears nothing.
    const bool was = entry->sources != 0;
    if (down)
        entry->sources |= bit(source);
    else
        entry->sources &= uint8_t(~bit(source));
    const bool is = entry->sources != 0;
    if (was != is) input.setKey(name, is);
}

void HeldKeys::letGo(Input& input, KeySource source) {
    // set adds no entry when down is false, so entries_ keeps its size during this loop.
    for (Entry& e : entries_)
        if (e.sources & bit(source)) set(input, source, e.name, false);
}

bool HeldKeys::held(KeySource source, std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return (e.sources & bit(source)) != 0;
    return false;
}

}  // namespace ember
