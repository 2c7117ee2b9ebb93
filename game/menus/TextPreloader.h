#pragma once

#include <map>
#include <memory>
#include <string>

class DavevuVA;

//! The characters a menu wants rendered into the glyph caches before they
//! are shown, collected per text field path.
class TextPreloader
{
public:
    //! Appends the text to what the field at the path collects.
    void append(const std::string& path, const std::string& text);
    //! Renders each field's characters in ascending order of path, then
    //! every text field of the movie; the collection is emptied either way.
    void preload(const std::shared_ptr<DavevuVA>& fx);

    bool empty() const { return m_texts.empty(); }

private:
    std::map<std::string, std::string> m_texts;
};
