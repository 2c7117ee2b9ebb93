#pragma once

#include <ctime>

#include "engine/CVizDeviceStub.h"
#include "engine/core/dimension2d.h"
#include "engine/gui/ICursorControl.h"
#include "engine/video/IImagePresenter.h"

namespace viz
{

//! The phone's device: OS operator, cursor control, the video driver chosen
//! by kind, and the frame's run, yield and sleep. It opens no window and
//! presents nothing: the application's view does.
class CVizDeviceIPhoneOS : public CVizDeviceStub, public video::IImagePresenter
{
public:
    //! Waits the given time (the nanosleep contract).
    typedef int (*SleepFunction)(const timespec* wait, timespec* remaining);

    explicit CVizDeviceIPhoneOS(const SViriroreCreationParameters& params);
    ~CVizDeviceIPhoneOS() override;

    bool run() override;
    void yield() override;
    void sleep(u32 timeMs, bool pauseTimer = false) override;

    video::IVideoModeList* getVideoModeList() override { return nullptr; }

    void setWindowCaption(const wchar_t* text) override {}
    bool isWindowActive() const override { return true; }
    bool isWindowFocused() const override { return true; }
    bool isWindowMinimized() const override { return false; }
    video::ECOLOR_FORMAT getColorFormat() const override { return video::ECF_R5G6B5; }
    void closeDevice() override { Running = false; }
    void setResizeAble(bool resize = false) override {}
    bool present(video::IImage* surface, void* windowId = nullptr,
                 core::rect<s32>* src = nullptr) override
    {
        return true;
    }

    //! Replaces nanosleep for every device; null restores it.
    static void setSleepFunction(SleepFunction function);

    //! The phone's pointer: a position in window pixels and nothing on screen.
    class CCursorControl : public gui::ICursorControl
    {
    public:
        CCursorControl(const core::dimension2d<s32>& windowSize, CVizDeviceIPhoneOS* device);

        void setVisible(bool visible) override { Visible = visible; }
        bool isVisible() const override { return Visible; }
        void setPosition(const core::position2d<f32>& pos) override;
        void setPosition(f32 x, f32 y) override;
        void setPosition(const core::position2d<s32>& pos) override;
        void setPosition(s32 x, s32 y) override;
        const core::position2d<s32>& getPosition() override { return CursorPos; }
        core::position2d<f32> getRelativePosition() override;
        void setReferenceRect(core::rect<s32>* rect = nullptr) override;

    private:
        core::position2d<s32> CursorPos;
        core::dimension2d<s32> WindowSize;
        core::dimension2d<f32> InvWindowSize;
        core::rect<s32> ReferenceRect;
        [[maybe_unused]] CVizDeviceIPhoneOS* Device;
        bool Visible;
        bool UseReferenceRect;
    };

private:
    void createDriver();

    bool Running;
};

} // namespace viz
