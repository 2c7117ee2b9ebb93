#pragma once

//! One step of the frame's 3-D drawing, run from a slot of S_RenderProxy.
class RenderPass
{
public:
    virtual ~RenderPass() = default;
    virtual void render() = 0;
};

//! A screen post-process, run by two passes: one prepares, one draws.
class PostProcess
{
public:
    virtual ~PostProcess() = default;
    virtual void prepare() = 0;
    virtual void render() = 0;
};

//! The pass that calls the wrapped post-process's prepare step.
class PassPPPrepare : public RenderPass
{
public:
    void render() override
    {
        if (m_PostProcess)
            m_PostProcess->prepare();
    }

    PostProcess* m_PostProcess = nullptr;
};

//! The pass that calls the wrapped post-process's drawing step.
class PassPPRender : public RenderPass
{
public:
    void render() override
    {
        if (m_PostProcess)
            m_PostProcess->render();
    }

    PostProcess* m_PostProcess = nullptr;
};
