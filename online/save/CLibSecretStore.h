#pragma once

#include "online/save/ISecretStore.h"

namespace vantor
{

//! The Secret Service of the desktop through libsecret, under the schema
//! "org.cookgame.online.Password" keyed by the user name. Without a session
//! bus it is not available and nothing is asked of it.
class CLibSecretStore : public ISecretStore
{
public:
    bool available() override;
    bool store(const char* user, const char* password) override;
    bool lookup(const char* user, char* out, size_t size) override;
    bool clear(const char* user) override;
};

} // namespace vantor
