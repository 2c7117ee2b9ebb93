#pragma once

#include <functional>
#include <string>

namespace viz::gui
{
class IGUIEnvironment;
}

namespace test
{

//! Draws every text of the promotion's alerts and review form (the
//! messages, their titles and button, the fields' first texts) in each of
//! the six languages with the skin's font while the promotion's GUI stands
//! in the environment, as its alerts and fields draw them, and
//! reports each character that draws no glyph of its own: no ink, or the
//! font's mark for a missing character.
class AlertCheck
{
public:
    //! (file, key, what is wrong), as the content check reports faults.
    using Fault = std::function<void(const std::string&, const std::string&, const std::string&)>;

    //! Over the application directory's "promo/" and an environment whose
    //! driver draws on the current framebuffer, a screen of any size (two
    //! 32-pixel cells at least), whose picture it overwrites.
    static void run(const std::string& applicationDirectory, viz::gui::IGUIEnvironment* environment,
                    const Fault& fault);
};

} // namespace test
