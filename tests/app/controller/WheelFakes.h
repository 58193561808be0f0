#pragma once
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/IWheelGameController.h"
#include "app/domain/WheelData.h"
#include "runtime/value/Value.h"

// The lobby controller's wheel part as tests play it.
namespace wheeltest {

using nlohmann::json;

rt::Value valueOf(const json& j);

json wheelJson(std::vector<int> history, bool free, int id = 2, std::optional<std::string> payId = "w1");

// The lobby controller's wheel part: the record it holds and the requests it was asked.
class FakeWheelGame : public app::IWheelGameController {
public:
    std::unique_ptr<app::WheelData> wheel;
    std::vector<SpinReply> spins;
    WheelCallback pendingGet;  // the latest only, as the lobby controller holds it
    int gets = 0;
    int clears = 0;

    const app::WheelData* getCurrentWheelData() const override;
    void getWheelSpinResult(SpinReply callback) override;
    void getWheelData(WheelCallback callback) override;
    void clearNotificationSchedule() override;

    void hold(const json& w);
    // The "wheel_data_get" reply with this wheel.
    void answerGet(const json& w);
    void answerSpin(const json& reply);
};

}  // namespace wheeltest
