// Rewarded videos: which reward a video pays for, and the interface of the screens that offer one.
#pragma once

enum class VideoADType {
    AddBottle = 0,
    TripleMoney = 1,
    VideoMoney = 2,
    GainChest = 3,
    GainProp_Retract = 4,
    GainProp_Shuffle = 5,
};

class IVideoADCallBack {
public:
    virtual ~IVideoADCallBack() = default;
    // The video was watched to the end: grant the reward.
    virtual void OnVideoADClosed() = 0;
    // The video was abandoned: refresh the offer, grant nothing.
    virtual void OnVideoADSkipped() = 0;
    // Whether the screen's video offer is available now.
    virtual bool CheckAdState() = 0;
};
