/*
 * Turns an XML list of games into parallel arrays, fetches their pictures, picks one game at
 * random and places the overlay templates on the ads canvas. onStart launches the download; once
 * the document is parsed, two image routines per slot fill Icons and ScreenShots_Saved
 * independently. One slot number addresses the same game in all the arrays, and gameIndex is the
 * slot picked. SetGameIndex draws it, IsReady tells whether its icon has arrived and LoadingData
 * packs it for a view. Failed downloads are logged and not tried again.
 */
#include "game/crosspromo/more_game_data.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/net/url.h"
#include "engine/render/image_decoder.h"
#include "engine/render/sprite.h"
#include "game/core/sole_instance.h"
#include "game/crosspromo/store_link.h"
#include "game/services/ads_manager.h"

namespace ember {
namespace {

// A pick whose name shares more leading characters with ours than this is
// drawn again, up to kMaxRedraws times.
constexpr int kSimilarityLimit = 10;
constexpr int kMaxRedraws = 30;
// A document is logged only this far, with its full length.
constexpr size_t kLoggedDocumentBytes = 2048;

// The parts a game cannot do without. GameScreenshot and Rating are read too, but a game lacking
// them is kept.
const char* const kChildren[] = {"bundleid", "GameIcon", "PlayStoreLink", "GameName"};

// UTF-8 to UTF-16 code units; a broken sequence counts as one U+FFFD.
std::u16string utf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        char32_t cp = 0xfffd;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6 || (c >> 4) == 14 || (c >> 3) == 30) {
            // The lead byte's top bits give the length: 110 means 2, 1110 means 3, 11110 means 4.
            // The mask 0x7f >> len then keeps its payload bits, 0x1f for two bytes. C3 A9 gives 3,
            // then (3 << 6) | 0x29 = 0xE9.
            len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            if (i + len <= s.size()) {
                cp = c & (0x7f >> len);
                for (size_t k = 1; k < len; ++k) {
                    const unsigned char cc = s[i + k];
                    if ((cc >> 6) != 2) {
                        cp = 0xfffd;
                        // Resume at the byte that broke the sequence, since it may begin a
                        // character of its own. k is at least 1, so the loop still advances.
                        len = k;
                        break;
                    }
                    cp = (cp << 6) | (cc & 0x3f);
                }
            } else {
                // The text ends inside a sequence: the remaining bytes together become one U+FFFD.
                len = s.size() - i;
            }
        }
        if (cp >= 0x10000 && cp <= 0x10ffff) {
            // Beyond 16 bits a code point takes a surrogate pair: U+1F600 leaves 0xF600, which
            // splits into D83D and DE00.
            cp -= 0x10000;
            out += char16_t(0xd800 + (cp >> 10));
            out += char16_t(0xdc00 + (cp & 0x3ff));
        } else {
            out += char16_t(cp > 0x10ffff ? 0xfffd : cp);
        }
        i += len;
    }
    return out;
}

std::shared_ptr<Texture> placeholderTexture() {
    return Texture::solid(1, 1, 128, 128, 128);
}

}  // namespace

std::shared_ptr<const Sprite> wholeTextureSprite(const std::shared_ptr<Texture>& texture) {
    if (!texture) return nullptr;
    return createSprite(texture, {0.f, 0.f, float(texture->width()), float(texture->height())},
                        Vec2(0.f), 100.f);
}

MoreGameData::MoreGameData() {
    expose("ShowMoreGamesInterstitial", &MoreGameData::ShowMoreGamesInterstitial);
    expose("HideMoreGamesInterstitial", &MoreGameData::HideMoreGamesInterstitial);
    expose("ShowMoreGamesBanner", &MoreGameData::ShowMoreGamesBanner);
    expose("HideMoreGamesBanner", &MoreGameData::HideMoreGamesBanner);
    expose("SetGameIndex", &MoreGameData::SetGameIndex);
}

// Members not listed here start from their defaults, started_ included. A new editor-set field has
// to be added to this list or copies lose it.
MoreGameData::MoreGameData(const MoreGameData& other)
    : BehaviourOf<MoreGameData>(other),
      URL(other.URL),
      settings(other.settings),
      InterstitialTop(other.InterstitialTop),
      InterstitialBottom(other.InterstitialBottom),
      BannerTop(other.BannerTop),
      BannerBottom(other.BannerBottom) {}

// Null before an instance has claimed the slot and after that instance is gone, so callers must
// check.
MoreGameData* MoreGameData::Instance(World& world) {
    return world.statics<Statics>().instance.get();
}

void MoreGameData::onCreate() {
    if (!claimSoleInstance(*this, world().statics<Statics>().instance)) return;
}

void MoreGameData::onStart() {
    // A copy that lost the claim must not fetch, and started_ keeps a repeated start from
    // launching a second download.
    if (Instance(world()) != this || started_) return;
    started_ = true;
    startRoutine(download());
}

std::string MoreGameData::documentAddress() const {
    return catalogueAddress(world(), URL);
}

// ---------------------------------------------------------------------------
// Download and parse
// ---------------------------------------------------------------------------
Routine MoreGameData::download() {
    const std::string address = documentAddress();
    HttpOptions options;
    options.maxBytes = settings.catalogueMaxBytes;
    options.caFile = catalogueCaPath(world(), settings.catalogueCaFile);
    // Only the shipped sample is read from disk.
    options.allowFile = urlScheme(address) == "file";
    HttpRequest request = world().subsystem<HttpClient>().get(address, options);
    co_await request;
    // Set before the result is looked at: it means the request has ended, not that it succeeded.
    downloadFinished_ = true;
    if (!request.ok()) {
        logWarning("more games: catalogue '", address, "' not loaded: ", request.error());
        co_return;
    }
    const std::string text = request.text();
    if (text.size() > kLoggedDocumentBytes)
        logInfo(text.substr(0, kLoggedDocumentBytes), " ... (", text.size(), " bytes in all)");
    else
        logInfo(text);
    if (parseCatalogue(text)) ProcessGames();
}

bool MoreGameData::parseCatalogue(const std::string& text) {
    XmlDocument doc;
    std::string error;
    if (!doc.parse(text, &error)) {
        logWarning("more games: catalogue '", documentAddress(),
                   "' is not well-formed XML: ", error);
        return false;
    }
    // Stored only after a successful parse, and before the selections below, which are made from
    // the stored document.
    xmlDocLocal = std::move(doc);
    Game = xmlDocLocal.select("MoreGames/Game");
    GameBundleIDS = xmlDocLocal.select("MoreGames/Game/bundleid");
    logInfo(GameBundleIDS.size());

    // The arrays get one slot per Game element, although skipped games leave some unused. They
    // must reach full size here because the image routines write by index later.
    const size_t n = Game.size();
    GameIcon.assign(n, {});
    GameScreenshot.assign(n, {});
    PlayStoreLink.assign(n, {});
    RattingNum.assign(n, {});
    GameName.assign(n, {});
    GameBundleIds.assign(n, {});
    // Counts every element of the document; count below is the number of games kept.
    ElementLength = int32_t(n);
    Icons.assign(n, nullptr);
    ScreenShots_Saved.assign(n, nullptr);

    const std::string own = app().packageId();
    for (size_t i = 0; i < n; ++i) {
        const XmlElement& g = Game[i];
        // A game without one of its four named parts is left out; the games
        // around it still count.
        const char* missing = nullptr;
        for (const char* child : kChildren)
            if (!g.child(child)) {
                missing = child;
                break;
            }
        if (missing) {
            logWarning("more games: Game ", i + 1, " has no \"", missing, "\"; skipped");
            continue;
        }
        const std::string bundle = g.child("bundleid").text();
        // The running game is not promoted to its own players. Kept games are packed by count, not
        // i: of four games with the second one ours, slots 0 to 2 are filled and slot 3 stays
        // empty. count is not reset here, so this relies on started_ allowing a single run.
        if (bundle == own) continue;
        GameIcon[count] = g.child("GameIcon").text();
        PlayStoreLink[count] = g.child("PlayStoreLink").text();
        GameName[count] = g.child("GameName").text();
        GameBundleIds[count] = bundle;
        GameScreenshot[count] = g.child("GameScreenshot").text();
        RattingNum[count] = g.child("Rating").text();
        ++count;
    }
    return true;
}

void MoreGameData::ProcessGames() {
    // Covers unused slots as well; their empty addresses make fetchImage return at once. Each
    // picture has its own routine, so a slow or failed one does not hold back the others.
    for (int index = 0; index < ElementLength; ++index) {
        logInfo("process games");
        startRoutine(GetGameIcons(GameIcon[index], index));
        startRoutine(GetGameScreenShot(GameScreenshot[index], index));
    }
}

// The address is taken by value because a coroutine outlives the call that started it; a reference
// would have to stay valid across the waits.
Routine MoreGameData::GetGameIcons(std::string URL, int index) {
    return fetchImage(std::move(URL), index, &Icons);
}

Routine MoreGameData::GetGameScreenShot(std::string URL, int index) {
    return fetchImage(std::move(URL), index, &ScreenShots_Saved);
}

Routine MoreGameData::fetchImage(std::string URL, int index,
                                 std::vector<std::shared_ptr<Texture>>* into) {
    if (URL.empty()) co_return;
    // Addresses in the document may be relative to it.
    const std::string base = documentAddress();
    const std::string address = resolveUrl(base, URL);
    // A 1x1 grey texture that stays local until the decoded pixels have replaced its content, so
    // the views never get to see the grey.
    auto texture = placeholderTexture();
    HttpOptions options;
    options.maxBytes = settings.imageMaxBytes;
    options.caFile = catalogueCaPath(world(), settings.catalogueCaFile);
    // A document from outside never points into local files; the shipped
    // one may point next to itself.
    options.allowFile = urlScheme(base) == "file";
    HttpRequest request = world().subsystem<HttpClient>().get(address, options);
    co_await request;
    if (!request.ok()) {
        logWarning("image '", address, "' not loaded: ", request.error());
        co_return;
    }
    ImageLimits limits;
    limits.maxBytes = settings.imageMaxBytes;
    limits.maxWidth = settings.imageMaxWidth;
    limits.maxHeight = settings.imageMaxHeight;
    ImageDecodeRequest decoded =
        world().subsystem<ImageDecoder>().decode(request.takeBytes(), limits);
    co_await decoded;
    // A picture that did not arrive whole leaves its slot empty, so no view
    // shows a game with a blank icon.
    if (!decoded.ok()) {
        logWarning("image '", address, "' not loaded: ", decoded.error());
        co_return;
    }
    DecodedImage image = decoded.take();
    texture->replace(image.width, image.height, std::move(image.rgba));
    // The slot is written last. A non-null entry therefore means a complete picture, which IsReady
    // and catalogueHasGame build on.
    if (size_t(index) < into->size()) (*into)[size_t(index)] = std::move(texture);
}

// ---------------------------------------------------------------------------
// The pick
// ---------------------------------------------------------------------------
void MoreGameData::SetGameIndex() {
    // One draw plus at most kMaxRedraws more, so 31 in all. When these run out the last draw
    // stands however similar its name is, which keeps the loop finite even if every game resembles
    // ours.
    gameIndex = 0;
    gameRandomCount = 0;
    for (;;) {
        if (gameMatchLength() <= kSimilarityLimit) return;
        if (gameRandomCount >= kMaxRedraws) return;
        ++gameRandomCount;
    }
}

int MoreGameData::gameMatchLength() {
    // Besides measuring, this draws the new pick: each call changes gameIndex.
    gameIndex = app().randomInt(0, ElementLength);
    int matches = 0;
    if (size_t(gameIndex) < GameName.size() && !GameName[size_t(gameIndex)].empty()) {
        const std::u16string p = utf16(app().productName());
        const std::u16string g = utf16(GameName[size_t(gameIndex)]);
        // Compares position by position and does not stop at the first difference: "abcd" against
        // "abxd" counts 3. Working in UTF-16 units keeps a multi-byte letter from counting once
        // per byte.
        for (size_t i = 0; i < p.size(); ++i)
            if (i < g.size() && p[i] == g[i]) ++matches;
    }
    logInfo("math Count :", matches);
    return matches;
}

bool MoreGameData::IsReady() const {
    // False while the picked slot's icon is still loading, after it failed, and for an unused
    // slot.
    return gameIndex >= 0 && size_t(gameIndex) < Icons.size() && Icons[size_t(gameIndex)];
}

MoreGames_Loading::Data MoreGameData::LoadingData() const {
    MoreGames_Loading::Data d;
    const size_t i = size_t(gameIndex);
    d.account = AccountTitle;
    // With no game in the picked slot's range, for instance before the catalogue is parsed, only
    // the account title is filled in.
    if (gameIndex < 0 || i >= GameName.size()) return d;
    d.title = GameName[i];
    d.downnloadLink = PlayStoreLink[i];
    d.icon = wholeTextureSprite(i < Icons.size() ? Icons[i] : nullptr);
    d.splash = wholeTextureSprite(i < ScreenShots_Saved.size() ? ScreenShots_Saved[i] : nullptr);
    const std::string& rating = RattingNum[i];
    if (!rating.empty()) {
        float r = 0.f;
        const char* end = rating.data() + rating.size();
        auto [at, ec] = std::from_chars(rating.data(), end, r);
        // The rating must be a number to its last character. On a scale of five it becomes a
        // fraction: "4.5" gives 9 / 10 = 0.9, while "4.5/5" is refused and leaves the default.
        if (ec == std::errc() && at == end)
            d.rateValue = (r + r) / 10.f;
        else
            logWarning("more games: rating '", rating, "' of '", d.title,
                       "' is not a number; all stars shown");
    }
    return d;
}

// ---------------------------------------------------------------------------
// Overlays
// ---------------------------------------------------------------------------
bool MoreGameData::TopPositon(SceneObject* temp) const {
    // A canvas that carries the ads service itself gets the top template, another canvas the
    // bottom one.
    return temp && temp->get<AdsManager>() != nullptr;
}

void MoreGameData::place(Ref<SceneObject>& placed, const Ref<SceneObject>& top,
                         const Ref<SceneObject>& bottom) {
    AdsManager* ads = AdsManager::Instance(world());
    SceneObject* canvas = ads ? ads->GetCanvas() : nullptr;
    // Without an ads service or a canvas nothing is placed and placed keeps its value.
    if (!canvas) return;
    const Ref<SceneObject>& source = TopPositon(canvas) ? top : bottom;
    if (!source) {
        logWarning("more games: no overlay template to place");
        return;
    }
    SceneObject& copy = world().instantiate(*source, canvas);
    placed = &copy;
    // Activated explicitly, so the template itself may be kept inactive.
    copy.setActive(true);
}

void MoreGameData::ShowMoreGamesInterstitial() {
    if (IsIntertitial) return;
    // Records the request, whether or not an overlay could be placed; HideMoreGamesInterstitial
    // clears it.
    IsIntertitial = true;
    if (tempInterstitial) return;
    place(tempInterstitial, InterstitialTop, InterstitialBottom);
}

void MoreGameData::ShowMoreGamesBanner() {
    if (IsBanner) return;
    IsBanner = true;
    // A banner is not added while an interstitial exists, though the request is still recorded in
    // IsBanner.
    if (tempBanner || tempInterstitial) return;
    place(tempBanner, BannerTop, BannerBottom);
}

void MoreGameData::HideMoreGamesInterstitial() {
    IsIntertitial = false;
    if (SceneObject* o = tempInterstitial.get()) {
        // Destruction is only pending after destroy, so the overlay is switched off first to
        // disappear at once.
        o->setActive(false);
        world().destroy(*o);
    }
}

void MoreGameData::HideMoreGamesBanner() {
    IsBanner = false;
    if (SceneObject* o = tempBanner.get()) {
        o->setActive(false);
        world().destroy(*o);
    }
}

void MoreGameData::OpenUrl(const std::string& URL) {
    openPromotedLink(world(), URL);
}

void MoreGameData::SetMoreGamePanel(int index) {
    logInfo("Index =", index);
}

}  // namespace ember
