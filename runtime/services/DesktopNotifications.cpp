/*
 * Plans local notifications for the application and delivers them through the freedesktop service
 * on the session bus. DesktopPushHalf takes the bridge calls, keeps the plan in planned_ and
 * rewrites its JSON file after each change to the plan. Its timer runs only while the application
 * is in the background; each tick moves the due entries to delivered_, passing them to the
 * notifier when a service is running. FreedesktopNotifier loads libdbus and connects on first use,
 * and keeps that one connection for its lifetime. Where any of this fails, notifications are
 * recorded and not shown.
 */
#include "runtime/services/DesktopNotifications.h"

#include <dbus/dbus.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "runtime/core/Application.h"
#include "runtime/core/Trace.h"
#include "runtime/store/AtomicFile.h"
#include "runtime/value/Value.h"

namespace rt {

namespace {
constexpr const char* kNotificationsTrace = "desktop notifications";

// Returns a reference, so a missing or non-string argument needs an object that outlives the call:
// the static string. Otherwise the reference points into args and is good only as long as they
// are.
const std::string& textAt(const std::vector<NativeValue>& args, size_t i) {
    static const std::string empty;
    return i < args.size() && args[i].isString() ? *args[i].stringPtr() : empty;
}
}  // namespace

// ---------------------------------------------------------------- PlannedNotification

Value PlannedNotification::toValue() const {
    // The keys must match those fromValue reads, or stored notifications would be dropped at the
    // next start. An absent sound name is written as null.
    return Value::makeMap({{"message", Value(message)},
                           {"time", Value(time)},
                           {"title", Value(title)},
                           {"sound_on", Value(soundOn)},
                           {"sound_name", soundName ? Value(*soundName) : Value()},
                           {"recurrence", Value(recurrence)},
                           {"id", Value(id)}});
}

// All kinds are checked before anything is read, so a result is never half filled. Only sound_name
// may be null; it then leaves soundName unset.
std::optional<PlannedNotification> PlannedNotification::fromValue(const Value& v) {
    if (!v.isMap() || !v.get("message").isString() || !v.get("time").isNumeric() || !v.get("title").isString() ||
        !v.get("sound_on").isBool() || !v.get("recurrence").isNumeric() || !v.get("id").isString())
        return std::nullopt;
    const Value& sound = v.get("sound_name");
    if (!sound.isNull() && !sound.isString()) return std::nullopt;
    PlannedNotification p;
    p.message = v.get("message").asString();
    p.time = v.get("time").asIntClamped();
    p.title = v.get("title").asString();
    p.soundOn = v.get("sound_on").asBool();
    if (sound.isString()) p.soundName = sound.asString();
    p.recurrence = v.get("recurrence").asIntClamped();
    p.id = v.get("id").asString();
    return p;
}

// ---------------------------------------------------------------- FreedesktopNotifier

// The few libdbus calls the notifications need, looked up in the library at run time.
struct FreedesktopNotifier::Library {
    void* handle = nullptr;
    // The pointer types come from the libdbus header through decltype, so calls are checked
    // against the real signatures although the program does not link to the library.
    decltype(&dbus_error_init) errorInit = nullptr;
    decltype(&dbus_error_free) errorFree = nullptr;
    decltype(&dbus_connection_open_private) open = nullptr;
    decltype(&dbus_bus_register) registerOnBus = nullptr;
    decltype(&dbus_connection_set_exit_on_disconnect) setExitOnDisconnect = nullptr;
    decltype(&dbus_connection_close) close = nullptr;
    decltype(&dbus_connection_unref) unref = nullptr;
    decltype(&dbus_connection_get_is_connected) isConnected = nullptr;
    decltype(&dbus_bus_name_has_owner) hasOwner = nullptr;
    decltype(&dbus_message_new_method_call) newCall = nullptr;
    decltype(&dbus_message_unref) messageUnref = nullptr;
    decltype(&dbus_message_iter_init_append) iterInit = nullptr;
    decltype(&dbus_message_iter_append_basic) appendBasic = nullptr;
    decltype(&dbus_message_iter_open_container) openContainer = nullptr;
    decltype(&dbus_message_iter_close_container) closeContainer = nullptr;
    decltype(&dbus_connection_send) send = nullptr;
    decltype(&dbus_connection_flush) flush = nullptr;

    // True only when the library and every function listed were found. Callers may then use all
    // pointers without testing them; after false, some are still null.
    bool load() {
        // Never unmapped: libdbus keeps process-wide state (its locks, the bus address cache)
        // that an unload would strand.
        handle = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr) return false;
        // Fills one pointer and deduces its type from the member passed in, so the name string has
        // to be the function that member was declared from.
        auto sym = [this](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
            return fn != nullptr;
        };
        return sym(errorInit, "dbus_error_init") && sym(errorFree, "dbus_error_free") &&
               sym(open, "dbus_connection_open_private") && sym(registerOnBus, "dbus_bus_register") &&
               sym(setExitOnDisconnect, "dbus_connection_set_exit_on_disconnect") &&
               sym(close, "dbus_connection_close") && sym(unref, "dbus_connection_unref") &&
               sym(isConnected, "dbus_connection_get_is_connected") && sym(hasOwner, "dbus_bus_name_has_owner") &&
               sym(newCall, "dbus_message_new_method_call") && sym(messageUnref, "dbus_message_unref") &&
               sym(iterInit, "dbus_message_iter_init_append") && sym(appendBasic, "dbus_message_iter_append_basic") &&
               sym(openContainer, "dbus_message_iter_open_container") &&
               sym(closeContainer, "dbus_message_iter_close_container") && sym(send, "dbus_connection_send") &&
               sym(flush, "dbus_connection_flush");
    }
    // Gives back the handle only; RTLD_NODELETE keeps the library mapped.
    ~Library() {
        if (handle != nullptr) dlclose(handle);
    }
};

// Defined here, after Library is complete, because the unique_ptr member needs the full type to
// destroy it.
FreedesktopNotifier::FreedesktopNotifier() = default;

// The environment variable wins and is returned unchecked. Otherwise the socket must exist: with
// XDG_RUNTIME_DIR set to /run/user/1000, the result is "unix:path=/run/user/1000/bus" if that is a
// socket, and empty if not.
std::string FreedesktopNotifier::sessionBusAddress() {
    if (const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS"); env != nullptr && *env != '\0') return env;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        const std::filesystem::path bus = std::filesystem::path(runtime) / "bus";
        std::error_code ec;
        if (std::filesystem::is_socket(bus, ec)) return "unix:path=" + bus.string();
    }
    return {};
}

// libdbus requires a private connection to be closed before its last reference is dropped. lib_ is
// still alive here, since members are destroyed after this body.
FreedesktopNotifier::~FreedesktopNotifier() {
    if (connection_ != nullptr) {
        auto* c = static_cast<DBusConnection*>(connection_);
        lib_->close(c);
        lib_->unref(c);
    }
}

// Makes at most one attempt per object. After a failure later calls return false at once, without
// loading or tracing again. A connection that was made and then lost also gives false and is not
// reopened. A non-null connection_ implies that lib_ is loaded.
bool FreedesktopNotifier::connect() {
    if (connection_ != nullptr) return lib_->isConnected(static_cast<DBusConnection*>(connection_));
    if (tried_) return false;
    tried_ = true;
    lib_ = std::make_unique<Library>();
    if (!lib_->load()) {
        traceInfo(kNotificationsTrace, "libdbus is not available: notifications are only recorded");
        return false;
    }
    // Only a bus that is there: libdbus would otherwise start one of its own (autolaunch).
    const std::string address = sessionBusAddress();
    if (address.empty()) {
        traceInfo(kNotificationsTrace, "no session bus: notifications are only recorded");
        return false;
    }
    // Must be initialised before libdbus sees it, as the calls below report through it.
    DBusError error;
    lib_->errorInit(&error);
    // A private connection is not shared with other users of libdbus in the process, so this class
    // may close it.
    DBusConnection* c = lib_->open(address.c_str(), &error);
    // A connection opened by address has to register with the bus before it can send other
    // messages. If that fails, it is closed and then handled like one that never opened.
    if (c != nullptr && !lib_->registerOnBus(c, &error)) {
        lib_->close(c);
        lib_->unref(c);
        c = nullptr;
    }
    if (c == nullptr) {
        traceInfo(kNotificationsTrace,
                  std::string("the session bus cannot be reached: notifications are only recorded (") +
                      (error.message ? error.message : "") + ")");
        // Freed after the trace, because the message text belongs to the error.
        lib_->errorFree(&error);
        return false;
    }
    // With this flag on, libdbus ends the process when the bus goes away; losing notifications
    // must not do that.
    lib_->setExitOnDisconnect(c, false);
    connection_ = c;
    return true;
}

// Asks the bus whether the service's name has an owner, and waits for the answer. A service that
// the bus could start on demand but that is not running counts as absent. An error gives false as
// well.
bool FreedesktopNotifier::available() {
    if (!connect()) return false;
    DBusError error;
    lib_->errorInit(&error);
    const bool owned =
        lib_->hasOwner(static_cast<DBusConnection*>(connection_), "org.freedesktop.Notifications", &error);
    lib_->errorFree(&error);
    return owned;
}

// Builds and sends one Notify call. True means that the message was handed to the connection, not
// that anything appeared on the screen.
bool FreedesktopNotifier::show(const std::string& appName, const std::string& title, const std::string& body) {
    if (!connect()) return false;
    auto* c = static_cast<DBusConnection*>(connection_);
    DBusMessage* m = lib_->newCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                   "org.freedesktop.Notifications", "Notify");
    if (m == nullptr) return false;
    // The arguments must be appended in exactly the order of the method's signature,
    // susssasa{sv}i: name, replaced id, icon, summary, body, actions, hints, timeout.
    DBusMessageIter args, actions, hints;
    lib_->iterInit(m, &args);
    // appendBasic takes the address of the value, which for a string is the address of a char
    // pointer. Hence the named locals.
    const char* app = appName.c_str();
    // Zero replaces no earlier notification, so each call makes a new one.
    const dbus_uint32_t replaces = 0;
    const char* icon = "";
    const char* summary = title.c_str();
    const char* text = body.c_str();
    // -1 leaves the display time to the service.
    const dbus_int32_t timeout = -1;
    // An append fails when memory runs out. From then on ok stays false, the remaining steps are
    // skipped and the incomplete message is not sent.
    bool ok = lib_->appendBasic(&args, DBUS_TYPE_STRING, &app) &&
              lib_->appendBasic(&args, DBUS_TYPE_UINT32, &replaces) &&
              lib_->appendBasic(&args, DBUS_TYPE_STRING, &icon) &&
              lib_->appendBasic(&args, DBUS_TYPE_STRING, &summary) && lib_->appendBasic(&args, DBUS_TYPE_STRING, &text);
    // Empty arrays still have to be opened with their element type and closed, or the signature
    // would not match.
    ok = ok && lib_->openContainer(&args, DBUS_TYPE_ARRAY, "s", &actions) && lib_->closeContainer(&args, &actions);
    ok = ok && lib_->openContainer(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) && lib_->closeContainer(&args, &hints);
    ok = ok && lib_->appendBasic(&args, DBUS_TYPE_INT32, &timeout);
    // Sent without waiting for the reply: nothing blocks the loop on the service.
    ok = ok && lib_->send(c, m, nullptr);
    // send only queues the message, and nothing here runs the connection afterwards, so the flush
    // is what gets it out.
    if (ok) lib_->flush(c);
    // Drops our own reference on success and failure alike; a queued message is held by the
    // connection.
    lib_->messageUnref(m);
    return ok;
}

// ---------------------------------------------------------------- DesktopPushHalf

DesktopPushHalf::DesktopPushHalf(EventLoop& loop, Application* application, std::filesystem::path storageDir,
                                 std::shared_ptr<DesktopNotifier> notifier, std::string appName)
    : loop_(loop),
      application_(application),
      file_(storageDir.empty() ? std::filesystem::path() : storageDir / FILE_NAME),
      notifier_(std::move(notifier)),
      appName_(std::move(appName)) {
    // The plan is loaded before the timer can start. Without an application no listener is set,
    // background_ stays false and no delivery takes place.
    load();
    if (application_ != nullptr) {
        listeners_.push_back(listen(*application_, Application::DEACTIVATE, [this](Event&) { setBackground(true); }));
        listeners_.push_back(listen(*application_, Application::ACTIVATE, [this](Event&) { setBackground(false); }));
        // An application that is already inactive would send no further event to say so.
        if (!application_->active()) setBackground(true);
    }
}

DesktopPushHalf::~DesktopPushHalf() = default;

// An empty path means that nothing is stored. A failed read is silent, as on a first run without a
// file; content that is not a JSON list is traced. Entries that fromValue refuses are skipped one
// by one, and the next save leaves them out of the file.
void DesktopPushHalf::load() {
    if (file_.empty()) return;
    const FileReadResult read = AtomicFile::read(file_, 1u << 20);
    if (!read.ok()) return;
    const auto v = Value::fromJsonText(std::string(read.bytes.begin(), read.bytes.end()));
    if (!v || !v->isList()) {
        traceWarning(kNotificationsTrace, "the stored notifications cannot be read; starting without");
        return;
    }
    for (size_t i = 0; i < v->size(); ++i)
        if (auto p = PlannedNotification::fromValue(v->at(i))) planned_.push_back(std::move(*p));
}

// Writes the whole plan each time. A failed write is only traced, and the plan in memory stays in
// use.
void DesktopPushHalf::save() const {
    if (file_.empty()) return;
    Value list = Value::makeList();
    for (const auto& p : planned_) list.push(p.toValue());
    const std::string text = list.toJsonText().value_or("[]");
    std::string error;
    if (!AtomicFile::write(file_, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), &error))
        traceWarning(kNotificationsTrace, "the notifications could not be stored: " + error);
}

// Selects the action by function name. A wrong argument count for scheduling throws with code 1,
// an unknown function with code 2.
NativeValue DesktopPushHalf::call(const std::string& fn, const std::vector<NativeValue>& args) {
    if (fn == "sendLocalNotification") {
        if (args.size() != 7) throw NativeBridgeError("sendLocalNotification takes seven arguments", 1);
        PlannedNotification p;
        p.message = textAt(args, 0);
        p.time = args[1].asIntClamped();
        p.title = textAt(args, 2);
        p.soundOn = args[3].asBool(true);
        if (args[4].isString()) p.soundName = args[4].asString();
        p.recurrence = args[5].asIntClamped();
        p.id = textAt(args, 6);
        // One notification per id, as on a device: a new one replaces the old.
        planned_.erase(std::remove_if(planned_.begin(), planned_.end(), [&](const auto& q) { return q.id == p.id; }),
                       planned_.end());
        planned_.push_back(std::move(p));
        save();
        // In the background a notification that is already due goes out now instead of at the next
        // tick. In the foreground it waits until the application is deactivated.
        if (background_) check();
        return nullptr;
    }
    if (fn == "cancelLocalNotification") {
        const std::string& id = textAt(args, 0);
        planned_.erase(std::remove_if(planned_.begin(), planned_.end(), [&](const auto& q) { return q.id == id; }),
                       planned_.end());
        // An id that matches nothing leaves the plan as it was; the file is rewritten all the
        // same.
        save();
        return nullptr;
    }
    if (fn == "cancelAllLocalNotifications") {
        planned_.clear();
        save();
        return nullptr;
    }
    if (fn == "setBadgeNb") {
        // Held in memory only; it is not part of the stored file.
        badge_ = args.empty() ? 0 : args[0].asIntClamped();
        return nullptr;
    }
    // No remote push on the desktop, no sound paths and no starting notification to fetch.
    if (fn == "registerPush" || fn == "fetchStarterNotification" || fn == "setIsAppInForeground" ||
        fn == "getSoundPath")
        return nullptr;
    throw NativeBridgeError("the desktop push half has no " + fn, 2);
}

// The old timer is cancelled first, so two deactivations in a row leave one timer running, not
// two. Entries that came due in the foreground are picked up by the first check after this.
void DesktopPushHalf::setBackground(bool background) {
    background_ = background;
    checkTimer_.cancel();
    if (!background_) return;
    checkTimer_ = Timer::every(loop_, CHECK_INTERVAL_MS, [this] { check(); });
}

// Delivers each entry whose time is not later than now. At 1700000000999 ms, now is 1700000000: an
// entry for that second goes out, one for 1700000001 stays. The clamp keeps a clock beyond the
// 32-bit range from wrapping to a wrong time.
void DesktopPushHalf::check() {
    const auto now = static_cast<int32_t>(std::clamp<int64_t>(loop_.clock().wallMs() / 1000, INT32_MIN, INT32_MAX));
    bool changed = false;
    for (auto it = planned_.begin(); it != planned_.end();) {
        if (it->time > now) {
            ++it;
            continue;
        }
        // Copied, because the entry is erased from planned_ below. Not shown until the notifier
        // says otherwise.
        Delivered d{*it, false};
        // The service is asked again for each entry, so it may start or stop while the application
        // runs. An empty title is replaced by the application's name.
        if (notifier_ && notifier_->available())
            d.shown = notifier_->show(appName_, it->title.empty() ? appName_ : it->title, it->message);
        traceInfo(kNotificationsTrace, std::string(d.shown ? "shown " : "recorded ") + it->id + ": " + it->message);
        delivered_.push_back(std::move(d));
        // Only now, since the trace above still reads the entry. erase returns the next one, so
        // the loop does not advance here itself.
        it = planned_.erase(it);
        changed = true;
    }
    // One write for the whole pass; a tick with nothing due leaves the file alone.
    if (changed) save();
}

}  // namespace rt
