/*
 * Holds the registered callbacks in function-local statics, built on first use, so registering
 * works even during another file's static initialisation.
 */
#include "effects/effect_dialogs.h"

#include <map>

namespace {
WaveletScalesAsker& WaveletAsker()
{
    static WaveletScalesAsker asker;
    return asker;
}

std::map<UINT, EffectDialogOpener>& Openers()
{
    static std::map<UINT, EffectDialogOpener> openers;
    return openers;
}
} // namespace

void SetEffectDialogOpener(UINT commandId, EffectDialogOpener opener)
{
    if (opener)
        Openers()[commandId] = std::move(opener);
    else
        Openers().erase(commandId);
}

const EffectDialogOpener* FindEffectDialogOpener(UINT commandId)
{
    const auto it = Openers().find(commandId);
    // Points into the map: registering other commands leaves it valid, but removing this command's
    // opener makes it dangle.
    return it == Openers().end() ? nullptr : &it->second;
}

void SetWaveletScalesAsker(WaveletScalesAsker asker)
{
    WaveletAsker() = std::move(asker);
}

const WaveletScalesAsker* FindWaveletScalesAsker()
{
    return WaveletAsker() ? &WaveletAsker() : nullptr;
}
