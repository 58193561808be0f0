#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/IOffersManager.h"
#include "app/offers/OfferNetworks.h"
#include "runtime/value/Value.h"

namespace app {

class IDataChangedView;

// One network of the weighted list: its place in the list (from 0), its name and its weight.
class OfferItem {
public:
    OfferItem(int32_t id, std::string name, int32_t value) : mId(id), mName(std::move(name)), mValue(value) {}
    int32_t getId() const { return mId; }
    const std::string& getName() const { return mName; }
    int32_t getValue() const { return mValue; }

private:
    int32_t mId;
    std::string mName;
    int32_t mValue;
};

// The weighted list: items in list order and each network's start on the weight line.
class OffersDataArray {
public:
    // Appends; the item starts where the item before it ends (the first at 0). Starts are kept
    // by network name, so a network listed twice takes the later start for both items.
    void push(const OfferItem& item);
    size_t getLength() const { return mVector.size(); }
    // u in [0, 1): x = total * u rounded half up; the first item whose range [start, start +
    // weight] holds x. None for an empty list (or when no range holds x).
    std::optional<OfferItem> getRandomOffer(double u) const;
    // The items by weight, heaviest first; equal weights keep their list order.
    std::vector<OfferItem> getSortVector() const;
    int32_t getStart(const std::string& name) const;
    const std::vector<OfferItem>& items() const { return mVector; }

private:
    std::vector<OfferItem> mVector;
    std::map<std::string, int32_t> mStartPositionDictionary;
};

// The rewarded videos of the init reply's "offers": the weighted list of networks the server
// chose and one adapter per network, created the first time the server lists it and kept for
// the manager's life. Each request draws a network by weight and falls back to the heaviest
// other network that has a video ready. No coins are credited here: the server grants them and
// its app-socket credit message says so.
class OffersManager final : public IOffersManager {
public:
    static constexpr const char* ADCOLONY = "adcolony";
    static constexpr const char* VUNGLE = "vungle";
    static constexpr const char* CHARTBOOST = "chartboost";

    // What the manager runs with beyond the server's data.
    struct Environment {
        OfferNetworks networks;
        // Uniform in [0, 1); none: the client's random source.
        std::function<double()> random;
        // After a rewarded AdColony video; none: nothing.
        std::function<void()> onSuccess;
    };

    OffersManager(std::string userId, const rt::Value& offers, IDataChangedView& view, std::string version,
                  Environment environment);
    ~OffersManager() override;

    void refreshData(const std::string& userId, const rt::Value& offers) override;
    bool hasOffers() const override;
    int32_t getOfferCoinsValue() const override { return mOfferCoinsValue; }
    IOfferVideo* getOffer(const AdvertiseZone& zone) override;

    const OffersDataArray& getOffersVideos() const { return mOffersVideos; }
    // The adapter of a network, null while none was made.
    IOfferVideo* adapterOf(const std::string& name) const;

private:
    void read(const rt::Value& offers);
    IOfferVideo* createAdapter(const std::string& name);
    std::optional<OfferItem> getOfferItem(const AdvertiseZone& zone);
    void onErrorOffer();
    void onSuccessOffer();

    int32_t mOfferCoinsValue = 0;
    OffersDataArray mOffersVideos;
    bool hasOffersVideos = false;
    IDataChangedView& mDataChangeView;
    std::string mUserId;
    std::string mVersion;
    std::map<std::string, std::unique_ptr<IOfferVideo>> mOffers;
    Environment mEnvironment;
};

}  // namespace app
