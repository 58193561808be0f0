#pragma once

namespace app {

class QuibloSocket;

// The holder through which a machine receives its math socket.
class CryptOpen {
public:
    virtual ~CryptOpen() = default;
    // The lobby's socket; the only way a machine reaches it.
    virtual QuibloSocket* getCrypt() const = 0;
};

}  // namespace app
