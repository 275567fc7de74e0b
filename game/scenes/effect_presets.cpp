#include "game/scenes/effect_presets.h"

#include "engine/core/data_file.h"

namespace ember {
namespace {

constexpr float any = DataNode::anyValue;

}  // namespace

EmitterSettings readEmitterSettings(const DataNode& n, const EmitterSettings& def) {
    EmitterSettings s = def;
    s.rate = n.number("rate", s.rate, 0.f, 10000.f);
    s.burst = n.integer("burst", s.burst, 0, 10000);
    s.lifetime = n.number("lifetime", s.lifetime, 0.f, 600.f);
    s.startSpeed = n.number("startSpeed", s.startSpeed);
    s.spreadAngle = n.number("spreadAngle", s.spreadAngle, 0.f, 180.f);
    s.gravityFactor = n.number("gravityFactor", s.gravityFactor);
    s.startSize = n.number("startSize", s.startSize, 0.f, any);
    s.endSize = n.number("endSize", s.endSize, 0.f, any);
    s.startColour = n.vec4("startColour", s.startColour, 0.f, any);
    s.endColour = n.vec4("endColour", s.endColour, 0.f, any);
    // The particle budget is memory reserved up front.
    s.maxParticles = n.integer("maxParticles", s.maxParticles, 0, 100000);
    s.looping = n.flag("looping", s.looping);
    s.duration = n.number("duration", s.duration, 0.f, any);
    s.playOnAwake = n.flag("playOnAwake", s.playOnAwake);
    s.collides = n.flag("collides", s.collides);
    s.bounce = n.number("bounce", s.bounce, 0.f, 1.f);
    s.inheritVelocity = n.flag("inheritVelocity", s.inheritVelocity);
    s.additive = n.flag("additive", s.additive);
    return s;
}

EffectPresets loadEffectPresets(const std::string& path) {
    EffectPresets p;
    const DataNode root = DataFile::load(path).root();
    const DataNode fire = root.object("fire");
    const char* stages[] = {"full", "reduced", "last"};
    for (size_t i = 0; i < p.fire.size(); ++i) {
        const DataNode stage = fire.object(stages[i]);
        p.fire[i].flames = readEmitterSettings(stage.object("flames"), p.fire[i].flames);
        p.fire[i].smoke = readEmitterSettings(stage.object("smoke"), p.fire[i].smoke);
    }
    p.flameHeight = fire.number("flameHeight", p.flameHeight, 0.f, 10.f);
    p.smokeAbove = fire.number("smokeAbove", p.smokeAbove);
    const DataNode hose = root.object("hose");
    p.hoseStreams = hose.numbers("streams", p.hoseStreams, -10.f, 10.f);
    p.hoseForward = hose.number("forward", p.hoseForward);
    p.hoseWater = readEmitterSettings(hose.object("water"), p.hoseWater);
    p.hoseMist = readEmitterSettings(hose.object("mist"), p.hoseMist);
    const DataNode crash = root.object("crash");
    p.crashFire = readEmitterSettings(crash.object("fire"), p.crashFire);
    p.crashDebris = readEmitterSettings(crash.object("debris"), p.crashDebris);
    return p;
}

}  // namespace ember
