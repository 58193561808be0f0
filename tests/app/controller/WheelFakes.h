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

inline rt::Value valueOf(const json& j) { return *rt::Value::fromJsonText(j.dump()); }

inline json wheelJson(std::vector<int> history, bool free, int id = 2, std::optional<std::string> payId = "w1") {
    json w = {{"wheel_data", {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
              {"wheel_id", id},
              {"wheel_spin_free", free},
              {"wheel_history", history}};
    if (payId) w["wheel_pay_id"] = *payId;
    return w;
}

// The lobby controller's wheel part: the record it holds and the requests it was asked.
class FakeWheelGame : public app::IWheelGameController {
public:
    std::unique_ptr<app::WheelData> wheel;
    std::vector<SpinReply> spins;
    WheelCallback pendingGet;  // the latest only, as the lobby controller holds it
    int gets = 0;
    int clears = 0;

    const app::WheelData* getCurrentWheelData() const override { return wheel.get(); }
    void getWheelSpinResult(SpinReply callback) override { spins.push_back(std::move(callback)); }
    void getWheelData(WheelCallback callback) override {
        ++gets;
        pendingGet = std::move(callback);
    }
    void clearNotificationSchedule() override { ++clears; }

    void hold(const json& w) {
        if (wheel) wheel->refresh(valueOf(w));
        else wheel = std::make_unique<app::WheelData>(valueOf(w));
    }
    // The "wheel_data_get" reply with this wheel.
    void answerGet(const json& w) {
        hold(w);
        WheelCallback cb = std::move(pendingGet);
        pendingGet = nullptr;
        if (cb) cb(*wheel);
    }
    void answerSpin(const json& reply) {
        SpinReply cb = spins.back();
        cb(reply.is_null() ? rt::Value() : valueOf(reply));
    }
};

}  // namespace wheeltest
