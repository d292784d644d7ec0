// The sweep's timeline: Delay, then Play and Interval in turn.
#include "ui/ADSweepLight.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

int ADSweepLight::OffsetId() {
    static const int id = engine::Shader::PropertyToID("_Offset");
    return id;
}

int ADSweepLight::EnableId() {
    static const int id = engine::Shader::PropertyToID("_Enable");
    return id;
}

void ADSweepLight::Awake() {
    img_ = GetComponent<engine::Image>();
    if (!img_) {
        engine::Log::Warning("ADSweepLight without an image");
        return;
    }
    // Every button sweeps on its own clock, so none may share the material it writes to.
    mat_ = std::make_shared<engine::Material>(*img_->MaterialForRendering());
    img_->material = mat_;
}

void ADSweepLight::OnEnable() {
    Hide();
    isPlaying_ = PlayOnAwake;
    if (isPlaying_) Begin();
}

void ADSweepLight::Begin() {
    timer_ = 0;
    state_ = State::Delay;
}

void ADSweepLight::Play() {
    Hide();
    isPlaying_ = true;
    Begin();
}

void ADSweepLight::Stop() {
    isPlaying_ = false;
    Hide();
}

void ADSweepLight::Show() {
    if (mat_) mat_->SetFloat(EnableId(), 1.f);
    // A handler may add another; only those there at the start are called now.
    const std::size_t count = OnSweep.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto handler = OnSweep[i];  // a copy: the list may grow (and move) while it runs
        if (handler) handler();
    }
}

void ADSweepLight::Hide() {
    if (mat_) mat_->SetFloat(EnableId(), 0.f);
}

void ADSweepLight::SetOffset(float rate) {
    const float t = 1 - rate;
    if (mat_) mat_->SetFloat(OffsetId(), offsetRange.x + t * (offsetRange.y - offsetRange.x));
}

void ADSweepLight::Update() {
    if (!isPlaying_) return;
    timer_ += engine::Time::DeltaTime();
    switch (state_) {
        case State::Delay:
        case State::Interval:
            if (timer_ >= (state_ == State::Delay ? Delay : Interval)) {
                timer_ = 0;
                SetOffset(0);
                state_ = State::Play;
                Show();
            }
            break;
        case State::Play:
            SetOffset(std::clamp(Duration > 0 ? timer_ / Duration : 1.f, 0.f, 1.f));
            if (timer_ >= Duration) {
                timer_ = 0;
                state_ = State::Interval;
                Hide();
            }
            break;
    }
}
