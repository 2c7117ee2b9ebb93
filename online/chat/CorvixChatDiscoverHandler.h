#pragma once

#include <gloox/discohandler.h>

namespace vantor
{

class CorvixChat;

//! Turns a discovery items result into one room found per item.
class CorvixChatDiscoverHandler : public gloox::DiscoHandler
{
public:
    explicit CorvixChatDiscoverHandler(CorvixChat* chat) : m_chat(chat) {}

    void handleDiscoInfo(const gloox::JID& from, const gloox::Disco::Info& info,
                         int context) override;
    void handleDiscoItems(const gloox::JID& from, const gloox::Disco::Items& items,
                          int context) override;
    void handleDiscoError(const gloox::JID& from, const gloox::Error* error, int context) override;

    CorvixChat* m_chat;
};

} // namespace vantor
