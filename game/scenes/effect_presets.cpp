/*
 * Reads the effects file into an EffectPresets that starts out with its built-in values, so each
 * lookup passes the current value as its own fallback. Fire, hose and crash are separate sections,
 * and their emitters all go through one field reader. The scene's emitter builders then take the
 * result, and override looping and start-up where play decides them, as for the flames and the
 * hose.
 */
#include "game/scenes/effect_presets.h"

#include "engine/core/data_file.h"
#include "engine/core/log.h"

namespace ember {
namespace {

// Streams the hose sprays side by side; each has its water, mist and spray emitters.
constexpr size_t kMaxStreams = 8;

}  // namespace

// Works on a copy, so a caller may pass the very field it assigns the result to, as
// loadEffectPresets does. The last two arguments of a numeric read are its allowed range.
EmitterSettings readEmitterSettings(const DataNode& n, const EmitterSettings& def) {
    EmitterSettings s = def;
    s.rate = n.number("rate", s.rate, 0.f, 10000.f);
    s.burst = n.integer("burst", s.burst, 0, 10000);
    s.lifetime = n.number("lifetime", s.lifetime, 0.f, 600.f);
    // Particles step through the physics world's ray tests: a speed far past
    // anything visible only sends them on endless walks.
    s.startSpeed = n.number("startSpeed", s.startSpeed, -200.f, 200.f);
    s.spreadAngle = n.number("spreadAngle", s.spreadAngle, 0.f, 180.f);
    s.gravityFactor = n.number("gravityFactor", s.gravityFactor, -10.f, 10.f);
    s.startSize = n.number("startSize", s.startSize, 0.f, 100.f);
    s.endSize = n.number("endSize", s.endSize, 0.f, 100.f);
    // Above 1 glows brighter when drawn additively.
    s.startColour = n.vec4("startColour", s.startColour, 0.f, 10.f);
    s.endColour = n.vec4("endColour", s.endColour, 0.f, 10.f);
    // The particle budget is memory reserved up front.
    s.maxParticles = n.integer("maxParticles", s.maxParticles, 0, 100000);
    s.looping = n.flag("looping", s.looping);
    s.duration = n.number("duration", s.duration, 0.f, 3600.f);
    s.playOnAwake = n.flag("playOnAwake", s.playOnAwake);
    s.collides = n.flag("collides", s.collides);
    static constexpr std::string_view hits[] = {"kill", "bounce"};
    // The enum is turned back into its word to serve as the fallback: a preset that bounces by
    // default still bounces when onHit is absent.
    const std::string hit =
        n.choice("onHit", s.onHit == ParticleHit::bounce ? "bounce" : "kill", hits);
    s.onHit = hit == "bounce" ? ParticleHit::bounce : ParticleHit::kill;
    s.bounce = n.number("bounce", s.bounce, 0.f, 1.f);
    s.bounceFriction = n.number("bounceFriction", s.bounceFriction, 0.f, 1.f);
    s.bounceSpread = n.number("bounceSpread", s.bounceSpread, 0.f, 90.f);
    s.inheritVelocity = n.flag("inheritVelocity", s.inheritVelocity);
    s.additive = n.flag("additive", s.additive);
    s.streak = n.number("streak", s.streak, 0.f, 1.f);
    s.streakJoin = n.number("streakJoin", s.streakJoin, 0.f, 100.f);
    return s;
}

EffectPresets loadEffectPresets(const std::string& path) {
    EffectPresets p;
    const DataNode root = DataFile::load(path).root();
    const DataNode fire = root.object("fire");
    const char* stages[] = {"full", "reduced", "last"};
    // Slot order matters: buildFireEmitters takes index 0 as the full fire, 1 as the reduced one
    // and 2 as the last flames, so stages needs one name per slot in that order.
    for (size_t i = 0; i < p.fire.size(); ++i) {
        const DataNode stage = fire.object(stages[i]);
        p.fire[i].flames = readEmitterSettings(stage.object("flames"), p.fire[i].flames);
        p.fire[i].smoke = readEmitterSettings(stage.object("smoke"), p.fire[i].smoke);
    }
    p.flameHeight = fire.number("flameHeight", p.flameHeight, 0.f, 10.f);
    p.smokeAbove = fire.number("smokeAbove", p.smokeAbove, 0.f, 10.f);
    const DataNode hose = root.object("hose");
    p.hoseStreams = hose.numbers("streams", p.hoseStreams, -10.f, 10.f);
    // Streams multiply: buildHoseEmitters adds three emitters for each, so 8 streams make 24. The
    // warning comes before the resize so that it reports the count in the file.
    if (p.hoseStreams.size() > kMaxStreams) {
        hose.warn("streams", concat("holds ", p.hoseStreams.size(), " streams, more than ",
                                    kMaxStreams, "; the first ", kMaxStreams, " are kept"));
        p.hoseStreams.resize(kMaxStreams);
    }
    p.hoseForward = hose.number("forward", p.hoseForward, -10.f, 10.f);
    p.hoseWater = readEmitterSettings(hose.object("water"), p.hoseWater);
    p.hoseMist = readEmitterSettings(hose.object("mist"), p.hoseMist);
    p.hoseSpray = readEmitterSettings(hose.object("spray"), p.hoseSpray);
    const DataNode crash = root.object("crash");
    p.crashFire = readEmitterSettings(crash.object("fire"), p.crashFire);
    p.crashDebris = readEmitterSettings(crash.object("debris"), p.crashDebris);
    return p;
}

}  // namespace ember
