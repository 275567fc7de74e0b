#pragma once
// A behaviour that writes every lifecycle hook it receives into a journal,
// so tests can compare the order of calls against a table.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace ember::testing {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    // The lines since the last take.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

class Probe : public BehaviourOf<Probe> {
  public:
    Probe() = default;
    Probe(Journal& journal, std::string label) : journal(&journal), label(std::move(label)) {}

    Journal* journal = nullptr;
    std::string label;
    // Tables that do not care about physics steps turn these lines off.
    bool noteFixedSteps = true;

    void onCreate() override { note("create"); }
    void onActivate() override { note("activate"); }
    void onStart() override { note("start"); }
    void onFixedUpdate() override {
        if (noteFixedSteps) note("fixed");
    }
    void onUpdate() override { note("update"); }
    void onLateUpdate() override { note("late"); }
    void onGui(GuiPass&) override { note("gui"); }
    void onDeactivate() override { note("deactivate"); }
    void onDestroy() override { note("destroy"); }

    void note(const std::string& what) {
        if (journal) journal->add(label + "." + what);
    }
};

}  // namespace ember::testing
