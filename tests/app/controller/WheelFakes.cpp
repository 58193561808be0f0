/*
 * Stands in for the lobby controller's wheel so that a test decides when each request is answered.
 * Requests only store their callback or raise a counter; the answer methods later run the stored
 * callback. A get answer first updates the held wheel.
 */
#include "tests/app/controller/WheelFakes.h"

namespace wheeltest {

rt::Value valueOf(const json& j) { return *rt::Value::fromJsonText(j.dump()); }

json wheelJson(std::vector<int> history, bool free, int id, std::optional<std::string> payId) {
    json w = {{"wheel_data", {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
              {"wheel_id", id},
              {"wheel_spin_free", free},
              {"wheel_history", history}};
    if (payId) w["wheel_pay_id"] = *payId;
    return w;
}

const app::WheelData* FakeWheelGame::getCurrentWheelData() const { return wheel.get(); }

void FakeWheelGame::getWheelSpinResult(SpinReply callback) { spins.push_back(std::move(callback)); }

void FakeWheelGame::getWheelData(WheelCallback callback) {
    ++gets;
    pendingGet = std::move(callback);
}

void FakeWheelGame::clearNotificationSchedule() { ++clears; }

void FakeWheelGame::hold(const json& w) {
    if (wheel) wheel->refresh(valueOf(w));
    else wheel = std::make_unique<app::WheelData>(valueOf(w));
}

void FakeWheelGame::answerGet(const json& w) {
    hold(w);
    // The callback is taken out and the slot cleared before the call, so a request made inside the
    // callback is kept for the next answer.
    WheelCallback cb = std::move(pendingGet);
    pendingGet = nullptr;
    if (cb) cb(*wheel);
}

void FakeWheelGame::answerSpin(const json& reply) {
    // At least one spin must have been requested. The callback is copied because it may request
    // another spin, which can reallocate the vector.
    SpinReply cb = spins.back();
    cb(reply.is_null() ? rt::Value() : valueOf(reply));
}

}  // namespace wheeltest
