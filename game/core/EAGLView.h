#pragma once

#include <cstdint>
#include <vector>

namespace platform
{
class IGLView;
}
namespace viz
{
class ViriroreDevice;
}
class TouchProducerIPhone;

//! The game's view: over the platform's GL view (the portrait framebuffer)
//! it creates the engine device and the hub, runs one frame a display tick
//! and turns the platform's touches into the game's landscape touch records.
//! While the promotion or the online section is open, the frame and the
//! touches are theirs.
//! Its display timer is the frame clock of whoever runs the loop: they ask
//! isAnimating and animationInterval.
class EAGLView
{
public:
    //! One platform touch: its finger and its location in the portrait view.
    struct STouchPoint
    {
        uint32_t finger;
        float x;
        float y;
    };

    explicit EAGLView(platform::IGLView* view);
    ~EAGLView();
    EAGLView(const EAGLView&) = delete;
    EAGLView& operator=(const EAGLView&) = delete;

    //! Makes the context current, creates the device as the phone's view
    //! does and sets the hub up on it; false when there is no context or
    //! no device.
    bool initWithCoder();
    //! Makes the context current and draws one frame.
    void layoutSubviews();
    //! One display tick.
    void drawView();

    void touchesBegan(const std::vector<STouchPoint>& touches);
    void touchesMoved(const std::vector<STouchPoint>& touches);
    void touchesEnded(const std::vector<STouchPoint>& touches);
    void touchesCancelled(const std::vector<STouchPoint>& touches);
    //! Cancels every touch delivered and not yet ended, as the platform does
    //! when the application resigns the active state.
    void cancelAllTouches();
    //! A section opened: it follows the next finger to go down, none that an
    //! earlier opening followed.
    void sectionOpened() { m_SectionFingerDown = false; }

    void startAnimation() { m_Animating = true; }
    void stopAnimation() { m_Animating = false; }
    void setAnimationInterval(double seconds) { m_AnimationInterval = seconds; }
    bool isAnimating() const { return m_Animating; }
    double animationInterval() const { return m_AnimationInterval; }

    viz::ViriroreDevice* device() const { return m_Device; }
    //! Drops the device (with the context current); the hub must be done.
    void releaseDevice();

    int backingWidth = 0;
    int backingHeight = 0;
    //! The hub's producer; emptied by the hub when it quits.
    TouchProducerIPhone* touchProducer = nullptr;

private:
    //! A frame of the open promotion or online section instead of the game's.
    void drawPromotion();
    void drawOnline();
    void postTouches(int phase, const std::vector<STouchPoint>& touches, bool cancelled);
    //! Whether the touch is delivered, keeping the delivered fingers: a
    //! finger is delivered from the beginning it was given to its end, and
    //! while multiple touch is off, one finger at a time: a finger going
    //! down beside another is left out while that one presses a menu button,
    //! and otherwise takes its place.
    //! A finger already delivered gives its last location as previous.
    bool track(int phase, const STouchPoint& point, STouchPoint& previous);
    //! Gives the delivered touches to the section shown, or to the game;
    //! the promotion also takes the touch's previous location.
    void deliver(int phase, const std::vector<STouchPoint>& touches, bool cancelled,
                 const std::vector<STouchPoint>* previous = nullptr);
    //! The open section follows one finger, as a menu's button answers the
    //! finger that pressed it: the first to go down while it shows, until
    //! that one ends; a finger beside it, or down before the section
    //! opened, never acts there. The index of that finger's touch in the
    //! set, or -1.
    int sectionTouch(int phase, const std::vector<STouchPoint>& touches);
    //! The one finger delivered, when it presses no menu button and was not
    //! delivered in this set, ends as a cancellation; whether it did.
    bool endIdleFinger();
    //! Multiple touch switched off with several fingers down: all but the
    //! first are cancelled, so that none of them is delivered any more.
    void dropExtraFingers();
    //! The activity indicator over the game's frame while it is shown.
    void drawActivityIndicator();

    platform::IGLView* m_View;
    viz::ViriroreDevice* m_Device = nullptr;
    bool m_Animating = false;
    double m_AnimationInterval = 1.0 / 60;
    //! The fingers delivered and not yet ended, in the order they began,
    //! each at its latest location.
    std::vector<STouchPoint> m_Active;
    //! The touches of the set being delivered.
    std::vector<STouchPoint> m_Delivered;
    //! Where each of those was before this set.
    std::vector<STouchPoint> m_Previous;
    //! The finger the open section follows, while it is down.
    uint32_t m_SectionFinger = 0;
    bool m_SectionFingerDown = false;
    //! Frames the activity indicator has been shown.
    int m_IndicatorFrames = 0;
};

//! The view, set by initWithCoder.
extern EAGLView* g_view;
