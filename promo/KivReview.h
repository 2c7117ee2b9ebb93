#pragma once

#include <string>

//! What the review form sends: the player's entries and the chosen game.
struct SKivReview
{
    std::string nickname;
    std::string email;
    bool useMail = false;
    std::string gameCode;
    std::string text;
};

//! The review form's checks and the body it posts to the redirect host's
//! "/redir/review.php".
class KivReview
{
public:
    //! The message id of the first entry that fails (31 e-mail, 33 review
    //! text, 32 nickname, 45 no game), or 0. The placeholders are the
    //! texts the fields show before the player types (strings 29, 42, 27).
    static int checkEntries(const SKivReview& review, const std::string& textPlaceholder,
                            const std::string& emailPlaceholder,
                            const std::string& nicknamePlaceholder);
    //! The form body (application/x-www-form-urlencoded): every value
    //! percent-encoded; DEVICE, FIRMWARE and UDIDPHONE replaced in the fixed
    //! pieces only.
    static std::string body(const SKivReview& review);
    static std::string url();
};
