/*
 * The plug-in processor owns the parameter store with its undo manager, the engine and helpers.
 * Each audio block is routed, gives the engine fresh parameters, runs the engine over chunks no
 * longer than the prepared block, and then passes through the platform's switch fade. Latency
 * follows the oversampling choice: it is set at once when the change comes from the message thread
 * or the thread that prepared. When the engine reports a change on the audio thread, it is posted
 * to LatencyReporter for the message thread. Shared counters track live instances and give each
 * new instance with automatic drift the next drift channel.
 */
#include "SolvaneProcessor.h"

#include "EngineParamsBuilder.h"
#include "LearnedGain.h"
#include "ParameterIds.h"
#include "ParameterLayout.h"
#include "ParameterTables.h"
#include "compat/AudioCallbacks.h"
#include "editor/PanelImages.h"
#include "editor/SolvaneEditor.h"
#include "online/OnlineJobs.h"

#include <algorithm>
#include <cmath>

namespace
{
// Counts instances constructed and not yet destroyed; the last one to go clears the shared image
// cache.
std::atomic<int> liveProcessorCount { 0 };
// Shared by all instances; each automatic assignment takes the next value.
std::atomic<int> driftChannelCounter { 0 };

// JUCE keeps at least the minimum count of transactions whatever the unit budget, so at least 100
// transactions are kept.
constexpr int undoMaxUnits = 1;
constexpr int undoMinTransactions = 100;
constexpr int driftChannels = 32;
constexpr double swapGapMs = 20.0;
} // namespace

// Counts one user of the online jobs for as long as the member lives; the destructor leaves the
// release to releaseOnlineJobs.
SolvaneProcessor::OnlineJobsUse::OnlineJobsUse()
{
    tarn::online::onlineJobUsers.fetch_add (1);
}

SolvaneProcessor::OnlineJobsUse::~OnlineJobsUse()
{
    tarn::online::releaseOnlineJobs();
}

// rawValues, platform and linkMember are given the store, which must be constructed before them.
// The latency callback reads the os value when it runs, so a delivery reports the setting of that
// moment.
SolvaneProcessor::SolvaneProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      undoManager (undoMaxUnits, undoMinTransactions),
      parameters (*this, &undoManager, "SOLVANE", createParameterLayout()),
      rawValues (parameters),
      platform (*this, parameters, undoManager),
      linkMember (parameters),
      latencyReporter (*this, [this] { return latencyForOversampling (rawValue (solvane::ids::os)); })
{
    // Until the host prepares us, the scratch channel matches the engine's own defaults
    // so that a block processed early is still safe.
    scratchBuffer.setSize (1, engine.maxBlock);

    bypassParameter = parameters.getParameter (solvane::ids::bypass);
    liveProcessorCount.fetch_add (1);
    assignDriftChannel();

    // The drift channel chosen above belongs to the new instance; it is no step to undo.
    parameters.copyState();
    undoManager.clearUndoHistory();

    // Hosts read the latency as soon as they activate us, before any message loop has run.
    reportLatencyNow (latencyForOversampling (rawValue (solvane::ids::os)));
    parameters.addParameterListener (solvane::ids::os, this);
}

SolvaneProcessor::~SolvaneProcessor()
{
    // Removed first so no os change reaches an instance being torn down.
    parameters.removeParameterListener (solvane::ids::os, this);

    // fetch_sub returns the count before the decrement, so 1 means this was the last instance.
    if (liveProcessorCount.fetch_sub (1) == 1)
        vandrel::ui::clearImageCache();
}

// Runs only with driftAuto on. Counter values 0, 31 and 32 give channels 1, 32 and 1.
void SolvaneProcessor::assignDriftChannel()
{
    if (rawValue (solvane::ids::driftAuto) <= 0.5f)
        return;

    const auto handedOut = driftChannelCounter.fetch_add (1);

    if (auto* parameter = parameters.getParameter (solvane::ids::driftChan))
    {
        const auto channel = (float) (handedOut % driftChannels + 1);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (channel));
    }
}

int SolvaneProcessor::liveProcessors() noexcept
{
    return liveProcessorCount.load();
}

int SolvaneProcessor::driftChannelsHandedOut() noexcept
{
    return driftChannelCounter.load();
}

const juce::String SolvaneProcessor::getName() const
{
    return "SOLVANE";
}

void SolvaneProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Remembered so parameterChanged also reports os changes on the thread that prepares. A host
    // block size of 0 or less still prepares a 1-sample engine.
    controlThread.store (std::this_thread::get_id());
    const auto block = std::max (1, samplesPerBlock);
    engine.prepare (sampleRate, block);

    if (scratchBuffer.getNumChannels() != 1 || scratchBuffer.getNumSamples() != block)
    {
        scratchBuffer.setSize (1, block);
        scratchBuffer.clear();
    }

    // Parameters are set first, so engine.osIndex reflects the current oversampling choice before
    // its latency is reported.
    engine.setParams (buildEngineParams());
    reportLatencyNow (engine.latency[(size_t) std::clamp (engine.osIndex, 0, 2)]);
}

// Non-finite input reads as 0; 1.4 gives 1, and 7 is clamped to 2, the last of the three
// latencies.
int SolvaneProcessor::latencyForOversampling (float oversamplingIndex) const noexcept
{
    const auto index = std::isfinite (oversamplingIndex) ? (int) std::nearbyint (oversamplingIndex) : 0;
    return engine.latency[(size_t) std::clamp (index, 0, 2)];
}

void SolvaneProcessor::reportLatencyNow (int samples)
{
    // Remembered so refreshLatency posts only when the engine's latency differs from what the host
    // was told.
    reportedLatency = samples;
    setLatencySamples (samples);
}

void SolvaneProcessor::parameterChanged (const juce::String&, float newValue)
{
    // A change the host hands over with a block is the audio thread's, also on a host that
    // prepared on that same thread: the block posts the new latency for the message thread.
    if (tarn::compat::AudioCallbacks::isCallingThreadInside())
        return;

    // JUCE's own thread test locks; these two are lock-free. In a VST3 on Linux the host's
    // thread is not JUCE's message thread.
    if (platform.isMessageThread() || std::this_thread::get_id() == controlThread.load())
        reportLatencyNow (latencyForOversampling (newValue));
}

void SolvaneProcessor::releaseResources()
{
}

int SolvaneProcessor::mainBusChannels (bool isInput) const noexcept
{
    if (getBusCount (isInput) == 0)
        return 0;

    if (const auto* bus = getBus (isInput, 0))
        return bus->getNumberOfChannels();

    return 0;
}

// When a mono input feeds a stereo output, channel 0 is copied to channel 1, unless the buffer is
// marked cleared and both are already silent. Any other layout clears the outputs beyond the input
// count: none for stereo in and out, all of them when there is no input bus.
void SolvaneProcessor::routeChannels (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto inputs = mainBusChannels (true);
    const auto outputs = std::min (mainBusChannels (false), buffer.getNumChannels());

    if (inputs == 1 && outputs == 2)
    {
        if (buffer.getNumSamples() > 0 && ! buffer.hasBeenCleared())
            buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());

        return;
    }

    for (int channel = std::max (0, inputs); channel < outputs; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

EngineParams SolvaneProcessor::buildEngineParams() const noexcept
{
    return makeEngineParams (rawValues);
}

// Audio thread: compares the engine's current latency with the last one reported and only posts;
// the host call waits for deliver on the message thread.
void SolvaneProcessor::refreshLatency() noexcept
{
    const auto latency = engine.latency[(size_t) std::clamp (engine.osIndex, 0, 2)];

    if (latency != reportedLatency.load())
    {
        reportedLatency = latency;
        latencyReporter.post();
    }
}

bool SolvaneProcessor::deliverPendingLatency()
{
    return latencyReporter.deliver();
}

// Chunks are the scratch length, the prepared block: 1000 samples with 512 give calls of 512 and
// 488, and lastBlockEngineCalls becomes 2. Without a second output, the left input is copied into
// scratch, which the engine processes as the right channel; that output is not used.
void SolvaneProcessor::processInChunks (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    const auto stereo = buffer.getNumChannels() > 1 && mainBusChannels (false) > 1;
    const auto chunk = std::max (1, scratchBuffer.getNumSamples());

    auto* left = buffer.getWritePointer (0);
    auto* right = stereo ? buffer.getWritePointer (1) : nullptr;
    auto* scratch = scratchBuffer.getWritePointer (0);
    lastBlockEngineCalls = 0;

    for (int offset = 0; offset < numSamples; offset += chunk)
    {
        const auto length = std::min (chunk, numSamples - offset);
        auto* chunkRight = scratch;

        if (stereo)
            chunkRight = right + offset;
        else
            std::copy (left + offset, left + offset + length, scratch);

        if (bypassed)
            engine.processBypassed (left + offset, chunkRight, length);
        else
            engine.process (left + offset, chunkRight, length);

        ++lastBlockEngineCalls;
    }
}

void SolvaneProcessor::processWithEngine (juce::AudioBuffer<float>& buffer) noexcept
{
    routeChannels (buffer);

    if (buffer.getNumChannels() == 0 || buffer.getNumSamples() == 0)
        return;

    // Latency is re-checked only when setParams reports a change.
    if (engine.setParams (buildEngineParams()))
        refreshLatency();

    processInChunks (buffer, false);
}

// Routing and parameters come before the engine, and the switch fade comes after it, with the
// latency clamped to at least 0. MIDI goes to the platform and is then cleared, since the
// processor produces none.
void SolvaneProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) SOLVANE_NONBLOCKING
{
    {
        juce::ScopedNoDenormals noDenormals;
        platform.onAudioBlock (buffer, midi, false);
        processWithEngine (buffer);
    }

    {
        juce::ScopedNoDenormals noDenormals;
        platform.processSwitchFade (buffer, std::max (0, reportedLatency.load()), swapGapMs);
    }

    midi.clear();
}

// No setParams here, so engine parameters and latency stay as they were while bypassed.
void SolvaneProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) SOLVANE_NONBLOCKING
{
    juce::ScopedNoDenormals noDenormals;
    platform.onAudioBlock (buffer, midi, true);
    midi.clear();
    routeChannels (buffer);

    if (buffer.getNumChannels() == 0 || buffer.getNumSamples() == 0)
        return;

    processInChunks (buffer, true);
}

double SolvaneProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool SolvaneProcessor::acceptsMidi() const
{
    return true;
}

bool SolvaneProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorParameter* SolvaneProcessor::getBypassParameter() const
{
    return bypassParameter;
}

juce::AudioProcessorEditor* SolvaneProcessor::createEditor()
{
    return new SolvaneEditor (*this);
}

bool SolvaneProcessor::hasEditor() const
{
    return true;
}

int SolvaneProcessor::getNumPrograms()
{
    return platform.getNumPrograms();
}

int SolvaneProcessor::getCurrentProgram()
{
    return platform.getCurrentProgram();
}

void SolvaneProcessor::setCurrentProgram (int index)
{
    platform.setCurrentProgram (index);
}

const juce::String SolvaneProcessor::getProgramName (int index)
{
    return vandrel::Platform::factoryProgramName (index);
}

void SolvaneProcessor::changeProgramName (int, const juce::String&)
{
}

void SolvaneProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    platform.getState (destData);
}

void SolvaneProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    platform.setState (data, sizeInBytes);
}

// Accepts mono to mono, stereo to stereo and mono to stereo; stereo to mono and wider sets are
// refused.
bool SolvaneProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    if (out != mono && out != stereo)
        return false;

    return in == out || (in == mono && out == stereo);
}

// Unknown IDs read as 0. Unlike rawValues, this returns a non-finite value as it is, and
// choiceIndex then reads it as 0.
float SolvaneProcessor::rawValue (const juce::String& parameterId) const
{
    if (const auto* value = parameters.getRawParameterValue (parameterId))
        return value->load();

    return 0.0f;
}

int SolvaneProcessor::choiceIndex (const juce::String& parameterId) const
{
    const auto value = rawValue (parameterId);
    return std::isfinite (value) ? (int) std::nearbyint (value) : 0;
}

// Snaps the plain value through the parameter's range, then sets it inside one gesture so the host
// records a single edit; an unknown ID does nothing.
void SolvaneProcessor::setParameterValue (const juce::String& parameterId, float plainValue)
{
    auto* parameter = parameters.getParameter (parameterId);

    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (range.snapToLegalValue (plainValue)));
    parameter->endChangeGesture();
}

// Returns false until the engine has a measurement, and true after, even when the input was too
// quiet and nothing changes. Example: Vox at -18 dBFS calibration, RMS -24 dB on a line input
// without pad. That gives a relative level of -2.99 and a switch and trim of 22.99, so gain index
// 5 (25 dB) and trim -2.0 dB.
bool SolvaneProcessor::applyLearnedGain()
{
    if (! engine.learnReady.load())
        return false;

    namespace id = solvane::ids;

    LearnMeasurement measured;
    measured.source = choiceIndex (id::learnSrc);
    measured.calibrationDbfs = solvane::tables::calibrationDbfs[(size_t) std::clamp (choiceIndex (id::cal), 0, 2)];
    measured.rmsDb = engine.learnedRmsDb.load();
    measured.peakDb = engine.learnedPeakDb.load();
    measured.micInput = choiceIndex (id::micLine) == 0;
    measured.padOn = rawValue (id::pad) > 0.5f;

    if (const auto settings = learnedSettings (measured))
    {
        setParameterValue (id::gain, (float) settings->gainIndex);
        setParameterValue (id::trim, settings->trimDb);
    }

    return true;
}

// Only acts while delta is on; turning it off goes through a gesture like any user edit.
void SolvaneProcessor::switchDeltaOff()
{
    if (rawValue (solvane::ids::delta) < 0.5f)
        return;

    if (auto* parameter = parameters.getParameter (solvane::ids::delta))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (0.0f);
        parameter->endChangeGesture();
    }
}
