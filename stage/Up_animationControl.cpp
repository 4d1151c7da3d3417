/*
 * Runs the ride from the location's animation: OnStart plays the sound and fetches the animator,
 * pause and restart set its speed to 0 and 1, and AnimationEnd finishes the ride, gives the card
 * and travels on.
 */
#include "stage/Up_animationControl.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "audio/AudioManager.h"
#include "stage/MoveMethod.h"

void Up_animationControl::OnStart() {
    AudioManager::instance->PlaySE(Sfx::Start);
    animator = object().GetComponent<engine::Animation>();
}

void Up_animationControl::AnimationEnd() {
    if (animator) {
        // The picture stays where the ride left it.
        animator->Stop();
        engine::World::Get().DestroyComponent(animator);
        // Cleared so that a later pause, restart or end does not touch the destroyed component.
        animator = nullptr;
    }
    if (!Found(Items::PlanCard)) GetItem(Items::PlanCard);
    // GoOnwards moves and saves, so it comes after the card is given.
    if (auto* travel = object().GetComponent<MoveMethod>()) travel->GoOnwards();
}

void Up_animationControl::AnimationPause() {
    if (animator) animator->SetSpeed(0);
}

void Up_animationControl::AnimationReStart() {
    if (animator) animator->SetSpeed(1);
}

namespace {
const bool registered = engine::Script<Up_animationControl>()
                            .Handler("AnimationEnd", &Up_animationControl::AnimationEnd)
                            .Handler("AnimationPause", &Up_animationControl::AnimationPause)
                            .Handler("AnimationReStart", &Up_animationControl::AnimationReStart)
                            .Register();
}
