#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::promo
{

//! Writes the promotion's packaged files into "promo/" below the application
//! directory from the text sources of a content folder's "promo/" (see
//! content/README.md): "kivdata", "KivConfig", "textures", "demodata",
//! "strings.bar" and "window"; and, from its "host.txt", a sample promotion
//! host's tree in "promo-host/".
class PromoContent
{
public:
    //! False with a message; true, writing nothing, for a content folder
    //! without "promo/".
    static bool build(const std::string& sources, const std::string& output, std::string& error);

    //! Writes a promotion host's tree into the output folder from games
    //! lines as "games.txt" has them: the configuration
    //! "getAdvertisedGames140.php" (every game but the hosting one: a
    //! packaged one looked up by name in "textures", any other with a pack
    //! file "KivPackages/<code>.KIV" of its own and that pack's digest), the
    //! packs, each free edition's icon, titles and
    //! descriptions in "KivPackages/" with its check text "<code>.fsz", and
    //! an empty "empty.txt". A free edition's "freetext" lines give its
    //! texts in a language; the English ones serve the others. False with a
    //! message naming the place, also when the promotion would refuse a free
    //! edition's files in a language by their check text.
    static bool host(const std::string& gamesText, const std::string& where,
                     const std::string& hostingGame, const std::vector<std::string>& languages,
                     const std::vector<std::string>& packaged, const std::string& output,
                     std::string& error);
    //! The pictures of the "window" pack from the text of "window.txt"
    //! (see content/README.md), each as its length and PNG bytes; false
    //! with a message naming the place.
    static bool window(const std::string& text, const std::string& where,
                       std::vector<uint8_t>& pack, size_t& count, std::string& error);
    //! UTF-8 text as little-endian UTF-16 bytes.
    static std::vector<uint8_t> utf16(const std::string& text);
    //! A cover placeholder: the colour with a lighter band and a darker foot.
    static std::vector<uint8_t> coverPicture(int width, int height, const uint8_t rgb[3]);
};

} // namespace tools::promo
