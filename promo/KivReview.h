#pragma once

#include <memory>
#include <string>

#include "promo/KivFetch.h"

//! What the review form sends: the player's entries and the chosen game.
struct SKivReview
{
    std::string nickname;
    std::string email;
    bool useMail = false;
    std::string gameCode;
    std::string text;
};

//! The review form's checks, the body it posts to the redirect host's
//! "/redir/review.php", and the sending: one request at a time, its end
//! told in an alert.
class KivReview
{
public:
    KivReview();
    ~KivReview();
    KivReview(const KivReview&) = delete;
    KivReview& operator=(const KivReview&) = delete;

    //! Checks the entries and sends them: 0 when the request went out, the
    //! message id of the failed check (shown in an alert titled string 35,
    //! nothing sent), or -1 when a request is still under way or none can
    //! be made (the failure alert shown).
    int postReview(const SKivReview& review, const std::string& textPlaceholder,
                   const std::string& emailPlaceholder, const std::string& nicknamePlaceholder);
    //! A request is under way: the form takes no touches but its back
    //! button meanwhile.
    bool posting() const { return m_postingReview; }
    //! Drops the request under way: nothing is told of it.
    void cancel();
    //! The last request's end: 1 sent (the form puts the text placeholder
    //! back), -1 failed, 0 none ended yet.
    int lastResult() const { return m_lastResult; }
    const std::string& receivedData() const { return m_receivedData; }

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

private:
    void end(bool sent);

    KivFetch m_fetch;
    std::string m_receivedData;
    bool m_postingReview = false;
    bool bReviewHasBeenPostIt = false;
    int m_lastResult = 0;
};
