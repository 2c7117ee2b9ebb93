#pragma once

#include <string>

#include <gloox/stanzaextension.h>

namespace vantor
{

//! The inviter's display name carried by a room invitation: a child
//! <invitorName> of the message, without a namespace of its own.
class InvitorName : public gloox::StanzaExtension
{
public:
    //! The extension's type, beside gloox's own.
    static constexpr int ExtInvitorName = gloox::ExtUser + 55;

    explicit InvitorName(const std::string& name = std::string());
    explicit InvitorName(const gloox::Tag* tag);

    const std::string& name() const { return m_name; }

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    std::string m_name;
};

} // namespace vantor
