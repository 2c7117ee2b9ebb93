/*
 * Keeps, finds and forgets a password per user through libsecret's blocking calls, and selects the
 * store that secretStore() hands out. Each operation checks the session bus and its arguments
 * first, then turns a libsecret error into a debug line and false.
 */
#include "online/save/CLibSecretStore.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <cstring>

#include "online/portable/VantorPortable.h"

namespace vantor
{

namespace
{

const SecretSchema* schema()
{
    // Built once, on the first call, and static so that its address stays valid. The zeroed
    // attributes after "user" end the list.
    static const SecretSchema passwords = [] {
        SecretSchema made{};
        made.name = "org.cookgame.online.Password";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &passwords;
}

//! Logs and frees a libsecret error; true when there was one.
bool failed(GError* error, const char* what)
{
    if (!error)
        return false;
    QV_DEBUG_OUT("secret store: cannot %s (%s)\n", what, error->message);
    g_error_free(error);
    return true;
}

CLibSecretStore DesktopStore;
ISecretStore* Current = nullptr;

} // namespace

bool CLibSecretStore::available()
{
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && bus[0];
}

bool CLibSecretStore::store(const char* user, const char* password)
{
    if (!available() || !user || !password)
        return false;
    GError* error = nullptr;
    // The trailing arguments are name and value pairs closed by nullptr. The name must match the
    // schema's attribute, and lookup and clear must use the same one to find this entry.
    const gboolean ok =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, "cookgame online login",
                                   password, nullptr, &error, "user", user, nullptr);
    return !failed(error, "store a password") && ok;
}

bool CLibSecretStore::lookup(const char* user, char* out, size_t size)
{
    if (!available() || !user || !out || size == 0)
        return false;
    GError* error = nullptr;
    gchar* password = secret_password_lookup_sync(schema(), nullptr, &error, "user", user, nullptr);
    // Null without an error means that no password is kept for this user.
    if (failed(error, "look a password up") || !password)
        return false;
    const size_t length = std::strlen(password);
    // The strict comparison leaves room for the terminator: 7 characters need a size of 8. A
    // longer password is not cut, and out stays untouched.
    const bool fits = length < size;
    if (fits)
        std::memcpy(out, password, length + 1);
    // Unlike g_free, this clears the password's memory before releasing it.
    secret_password_free(password);
    return fits;
}

bool CLibSecretStore::clear(const char* user)
{
    if (!available() || !user)
        return false;
    GError* error = nullptr;
    // False without an error only says that nothing was kept for the user.
    secret_password_clear_sync(schema(), nullptr, &error, "user", user, nullptr);
    return !failed(error, "forget a password");
}

ISecretStore* secretStore()
{
    return Current ? Current : &DesktopStore;
}

void setSecretStore(ISecretStore* store)
{
    // The pointer is borrowed, so the store must stay alive until another one or null is set.
    Current = store;
}

} // namespace vantor
