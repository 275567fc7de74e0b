#pragma once
// Leak-checked builds only: keeps Mesa's software GL driver loaded until the
// process ends. Mesa unloads it when the last context goes, before the leak
// check runs, and what it leaves allocated then shows up as leaks from an
// unknown module that no suppression can name. Loaded, it stays reachable.
namespace ember {

void pinGlDriverForLeakChecks();

}  // namespace ember
