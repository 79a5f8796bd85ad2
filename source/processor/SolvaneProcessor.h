#pragma once

#include "LatencyReporter.h"
#include "RawParameterValues.h"
#include "compat/Nonblocking.h"
#include "dsp/DspEngine.h"
#include "framework/LinkGroups.h"
#include "framework/Platform.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

// The plug-in's audio processor: one per instance. It owns the parameters, the engine
// and the framework, drives the engine per block and turns a learn into gain and trim.
class SolvaneProcessor : public juce::AudioProcessor,
                         private juce::AudioProcessorValueTreeState::Listener
{
public:
    SolvaneProcessor();
    ~SolvaneProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) SOLVANE_NONBLOCKING override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) SOLVANE_NONBLOCKING override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    EngineParams buildEngineParams() const noexcept;
    void processWithEngine (juce::AudioBuffer<float>& buffer) noexcept;
    void routeChannels (juce::AudioBuffer<float>& buffer) noexcept;
    void refreshLatency() noexcept;

    // Message thread, polled while a learn runs; true once the learn is finished.
    bool applyLearnedGain();
    void switchDeltaOff();

    float rawValue (const juce::String& parameterId) const;
    int choiceIndex (const juce::String& parameterId) const;
    void setParameterValue (const juce::String& parameterId, float plainValue);

    // Message thread: hands a latency change recorded by the audio thread to the host.
    bool deliverPendingLatency();

    // How many engine calls the last block was cut into; read after processing.
    int engineCallsInLastBlock() const noexcept { return lastBlockEngineCalls; }

    static int liveProcessors() noexcept;
    static int driftChannelsHandedOut() noexcept;

private:
    // Counts this processor as a user of the background job slot for its whole life.
    struct OnlineJobsUse
    {
        OnlineJobsUse();
        ~OnlineJobsUse();
    };

    void assignDriftChannel();
    int latencyForOversampling (float oversamplingIndex) const noexcept;
    void reportLatencyNow (int samples);

    // An "os" change on the message thread or the host's control thread reaches the host
    // at once; one first seen on the audio thread goes through the latency reporter.
    void parameterChanged (const juce::String& parameterId, float newValue) override;
    void processInChunks (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept;
    int mainBusChannels (bool isInput) const noexcept;

public:
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;

private:
    RawParameterValues rawValues;
    juce::AudioProcessorParameter* bypassParameter = nullptr;

public:
    DspEngine engine;

private:
    std::atomic<int> reportedLatency { -1 };

    // The thread that built or last prepared us: the host's own thread, never its audio thread.
    std::atomic<std::thread::id> controlThread { std::this_thread::get_id() };
    juce::AudioBuffer<float> scratchBuffer;
    OnlineJobsUse onlineJobsUse;
    int lastBlockEngineCalls = 0;

public:
    vandrel::Platform platform;
    vandrel::LinkGroups::Member linkMember;

private:
    LatencyReporter latencyReporter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SolvaneProcessor)
};
