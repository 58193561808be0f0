/*
 * Keeps the server's weighted list of video networks and picks the adapter that serves a request.
 * read() rebuilds the list from the server's data and creates missing adapters, which stay in
 * mOffers across refreshes. getOffer draws an item by weight, checks that its adapter has a video,
 * and otherwise tries the others from the heaviest down. Adapters report back through callbacks
 * into this manager, which shows the failure window or runs the environment's success function.
 */
#include "app/offers/OffersManager.h"

#include <algorithm>
#include <cmath>

#include "app/controller/AdvertiseZone.h"
#include "app/controller/IDataChangedView.h"
#include "app/controller/IOfferVideo.h"
#include "app/offers/AdColonyOffer.h"
#include "app/offers/ChartBoostOffer.h"
#include "app/offers/VungleOffer.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "runtime/core/Random.h"

namespace app {

void OffersDataArray::push(const OfferItem& item) {
    int32_t start = 0;
    // Weights 5, 3 and 2 pushed in turn get the starts 0, 5 and 8.
    if (!mVector.empty()) start = getStart(mVector.back().getName()) + mVector.back().getValue();
    mStartPositionDictionary[item.getName()] = start;
    mVector.push_back(item);
}

int32_t OffersDataArray::getStart(const std::string& name) const {
    auto it = mStartPositionDictionary.find(name);
    return it == mStartPositionDictionary.end() ? 0 : it->second;
}

std::optional<OfferItem> OffersDataArray::getRandomOffer(double u) const {
    if (mVector.empty()) return std::nullopt;
    const int64_t total = int64_t{getStart(mVector.back().getName())} + mVector.back().getValue();
    // With weights 5, 3, 2 the total is 10, and u = 0.62 gives floor(6.7) = 6, inside the second
    // range [5, 8]. Ranges share their edges: u = 0.5 gives 5, and the first item takes it because
    // the list is searched in order.
    const auto x = static_cast<int64_t>(std::floor(static_cast<double>(total) * u + 0.5));
    for (const OfferItem& item : mVector) {
        const int64_t start = getStart(item.getName());
        if (start <= x && start + item.getValue() >= x) return item;
    }
    return std::nullopt;
}

std::vector<OfferItem> OffersDataArray::getSortVector() const {
    // Sorts a copy, because the starts and the total depend on the order of mVector.
    std::vector<OfferItem> sorted = mVector;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const OfferItem& a, const OfferItem& b) { return a.getValue() > b.getValue(); });
    return sorted;
}

OffersManager::OffersManager(std::string userId, const rt::Value& offers, IDataChangedView& view, std::string version,
                             Environment environment)
    : mDataChangeView(view),
      mUserId(std::move(userId)),
      mVersion(std::move(version)),
      mEnvironment(std::move(environment)) {
    if (!mEnvironment.random) {
        // The generator sits behind a shared pointer because std::function needs a copyable
        // callable; copies then continue one sequence.
        auto random = std::make_shared<rt::Random>();
        mEnvironment.random = [random] { return random->nextDouble(); };
    }
    // Comes last, since creating adapters uses the user id, version and environment.
    read(offers);
}

OffersManager::~OffersManager() = default;

void OffersManager::refreshData(const std::string& userId, const rt::Value& offers) {
    // Stored before reading, because read() passes it on to the adapters of the listed networks.
    mUserId = userId;
    read(offers);
}

bool OffersManager::hasOffers() const { return hasOffersVideos && mOffersVideos.getLength() > 0; }

void OffersManager::read(const rt::Value& offers) {
    // Data that is not a map empties the list and withdraws the offers, but the coin value and the
    // adapters already made remain.
    if (!offers.isMap()) {
        mOffersVideos = OffersDataArray();
        hasOffersVideos = false;
        return;
    }
    mOfferCoinsValue = offers.get("coins").asInt();
    const rt::Value& video = offers.get("offers_data").get("video");
    if (!video.isList()) return;  // the list and the received flag stay
    hasOffersVideos = true;
    mOffersVideos = OffersDataArray();
    // Counts accepted entries only: if the second of three is skipped, the third gets id 1.
    int32_t nextId = 0;
    for (size_t i = 0; i < video.size(); ++i) {
        const rt::Value& entry = video.at(i);
        if (!entry.isMap()) continue;
        const std::string name = entry.get("name").asString();
        if (name != ADCOLONY && name != VUNGLE && name != CHARTBOOST) continue;
        const int32_t weight = entry.get("coefficient").asInt();
        // A weight of zero or less would give an empty or backward range on the weight line.
        if (weight <= 0) continue;
        IOfferVideo* adapter = adapterOf(name);
        // An existing adapter is reused, so a refresh does not set its SDK up again. Where the
        // network has no SDK this stays null; the item is still listed, and creation is tried
        // again at the next read.
        if (adapter == nullptr) adapter = createAdapter(name);
        mOffersVideos.push(OfferItem(nextId++, name, weight));
        if (adapter != nullptr) adapter->serUserId(mUserId);
    }
}

IOfferVideo* OffersManager::adapterOf(const std::string& name) const {
    auto it = mOffers.find(name);
    return it == mOffers.end() ? nullptr : it->second.get();
}

IOfferVideo* OffersManager::createAdapter(const std::string& name) {
    const OfferNetworks& n = mEnvironment.networks;
    // The callbacks hold a plain pointer to this manager, which owns the adapters that keep them.
    auto onError = [this] { onErrorOffer(); };
    std::unique_ptr<IOfferVideo> adapter;
    if (name == ADCOLONY && n.adColony)
        adapter = std::make_unique<AdColonyOffer>(
            onError, [this] { onSuccessOffer(); }, mVersion, n.adColony, n.adColonyAppId, n.adColonyZones);
    else if (name == VUNGLE && n.vungle) adapter = std::make_unique<VungleOffer>(onError, n.vungle, n.vungleAppId);
    else if (name == CHARTBOOST && n.chartboost)
        adapter = std::make_unique<ChartBoostOffer>(onError, n.chartboost, n.chartboostAppId, n.chartboostSignature);
    if (!adapter) return nullptr;
    IOfferVideo* raw = adapter.get();
    mOffers[name] = std::move(adapter);
    return raw;
}

std::optional<OfferItem> OffersManager::getOfferItem(const AdvertiseZone& zone) {
    // The draw may be none, or name a network without an adapter; both cases go on to the sorted
    // search.
    const std::optional<OfferItem> drawn = mOffersVideos.getRandomOffer(mEnvironment.random());
    if (drawn) {
        IOfferVideo* adapter = adapterOf(drawn->getName());
        if (adapter != nullptr && adapter->hasVideo(zone)) return drawn;
    }
    const std::vector<OfferItem> sorted = mOffersVideos.getSortVector();
    for (const OfferItem& item : sorted) {
        // The drawn item has already been asked. With weights 5, 3, 2 and the 3 drawn without a
        // video, the 5 is asked next, then the 2.
        if (drawn && item.getId() == drawn->getId()) continue;
        IOfferVideo* adapter = adapterOf(item.getName());
        if (adapter != nullptr && adapter->hasVideo(zone)) return item;
    }
    // Nobody has a video: the lightest network is asked all the same and tells the player.
    if (sorted.empty()) return std::nullopt;
    return sorted.back();
}

IOfferVideo* OffersManager::getOffer(const AdvertiseZone& zone) {
    if (!hasOffers()) return nullptr;
    const std::optional<OfferItem> item = getOfferItem(zone);
    // Can be null even with offers listed, when the chosen network has no adapter. The manager
    // keeps ownership of the adapter.
    return item ? adapterOf(item->getName()) : nullptr;
}

void OffersManager::onErrorOffer() { mDataChangeView.showInfoWindow(InfoWindowType::OFFER_FAIL); }

void OffersManager::onSuccessOffer() {
    if (mEnvironment.onSuccess) mEnvironment.onSuccess();
}

}  // namespace app
