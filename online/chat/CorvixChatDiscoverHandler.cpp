/*
 * Passes the address and name of each item in a service discovery reply to CorvixChat, and only
 * logs info replies and errors.
 */
#include "online/chat/CorvixChatDiscoverHandler.h"

#include <gloox/disco.h>

#include "online/chat/CorvixChat.h"
#include "online/portable/VantorPortable.h"

namespace vantor
{

void CorvixChatDiscoverHandler::handleDiscoInfo(const gloox::JID&, const gloox::Disco::Info&, int)
{
    QV_DEBUG_OUT("[CorvixChatDiscoverHandler] Info\n");
}

void CorvixChatDiscoverHandler::handleDiscoItems(const gloox::JID&,
                                                 const gloox::Disco::Items& items, int)
{
    QV_DEBUG_OUT("[CorvixChatDiscoverHandler] Items\n");
    // An empty list makes no call, just as an error makes none, so m_chat cannot tell the two
    // apart.
    for (const gloox::Disco::Item* item : items.items())
        if (item)
            m_chat->OnChatMUCDiscover(item->jid().full().c_str(), item->name().c_str());
}

void CorvixChatDiscoverHandler::handleDiscoError(const gloox::JID&, const gloox::Error*, int)
{
    QV_DEBUG_OUT("[CorvixChatDiscoverHandler] Error\n");
}

} // namespace vantor
