/*
 * Carries an inviter's display name both ways through gloox: an incoming element's character data
 * becomes the name, and tag() writes it out again.
 */
#include "online/chat/InvitorName.h"

#include <gloox/tag.h>

namespace vantor
{

InvitorName::InvitorName(const std::string& name) : StanzaExtension(ExtInvitorName), m_name(name)
{}

InvitorName::InvitorName(const gloox::Tag* tag) : StanzaExtension(ExtInvitorName)
{
    // A null tag leaves the name empty.
    if (tag)
        m_name = tag->cdata();
}

const std::string& InvitorName::filterString() const
{
    static const std::string filter = "/message/invitorName";
    return filter;
}

gloox::StanzaExtension* InvitorName::newInstance(const gloox::Tag* tag) const
{
    return new InvitorName(tag);
}

gloox::Tag* InvitorName::tag() const
{
    // The caller owns the new tag.
    return new gloox::Tag("invitorName", m_name);
}

gloox::StanzaExtension* InvitorName::clone() const
{
    return new InvitorName(m_name);
}

} // namespace vantor
