/*
 * Carries the description of one list page from whoever builds the list to whoever draws it: the
 * kind of page, its size, its slot ids or tournaments, and a user id. The constructor fills it in
 * and there are no setters.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace app {

class Tournament;

// What one page shows, kept in its list entry.
class PageRenderData {
public:
    enum class PageType { SLOTS_PAGE, TOURNAMENT_PAGE };
    PageRenderData(PageType type, double width, double height, std::vector<int32_t> slots,
                   std::vector<std::shared_ptr<Tournament>> tournaments, std::string userId)
        : mType(type),
          mWidth(width),
          mHeight(height),
          mSlots(std::move(slots)),
          mTournaments(std::move(tournaments)),
          mUserId(std::move(userId)) {}
    PageType getType() const { return mType; }
    double getWidth() const { return mWidth; }
    double getHeight() const { return mHeight; }
    const std::vector<int32_t>& getSlots() const { return mSlots; }
    const std::vector<std::shared_ptr<Tournament>>& getTournaments() const { return mTournaments; }
    const std::string& getUserId() const { return mUserId; }
    // A zero width or height makes the entry invalid; empty content lists do not.
    bool isValid() const { return mWidth * mHeight > 0; }

private:
    PageType mType;
    double mWidth, mHeight;
    std::vector<int32_t> mSlots;
    // Shared ownership keeps the tournaments alive as long as this entry.
    std::vector<std::shared_ptr<Tournament>> mTournaments;
    std::string mUserId;
};

}  // namespace app
