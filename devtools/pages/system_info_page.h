#pragma once
#include <array>
#include <memory>
#include <string>

#include "devtools/menu/debug_menu_two_columns.h"

namespace VexloEngine {

// A rough device score from the processor count and the two memory sizes, each placed on a
// three-row benchmark table.
class DeviceAnalyser {
public:
    struct Benchmark {
        Benchmark(int benchmarkScore, int numProcessors, int systemMemory, int graphicsMemory)
            : _benchmarkScore(benchmarkScore),
              _numProcessors(numProcessors),
              _systemMemory(systemMemory),
              _graphicsMemory(graphicsMemory) {}
        int _benchmarkScore;
        int _numProcessors;
        int _systemMemory;    // MB
        int _graphicsMemory;  // MB
    };
    using Table = std::array<Benchmark, 3>;
    static const Table ANDROID_BENCHMARKS;
    static const Table IOS_BENCHMARKS;

    // From the device's facts, on the Android table.
    void CalculateScores();
    void CalculateScores(int processors, int systemMemory, int graphicsMemory, const Table& table);
    // Linear between the table's rows, proportional below the first and above the last.
    static float Score(int value, const Table& table, int Benchmark::*measure);

    float _pOverallScore() const { return _overallScore; }
    float _pProcessorScore() const { return _processorScore; }
    float _pRAMScore() const { return _ramScore; }
    float _pGraphicsRAMScore() const { return _graphicsRamScore; }

private:
    float _overallScore = 0.0f;
    float _processorScore = 0.0f;
    float _ramScore = 0.0f;
    float _graphicsRamScore = 0.0f;
};

// The device's and the graphics device's facts in two columns, with pages to switch the
// quality level and to score the device.
class VexloDebugMenu_SystemInfo : public VexloDebugMenu_TwoInfoColumns {
public:
    explicit VexloDebugMenu_SystemInfo(std::string menuName);

    static std::string GetLeftDebugText();
    static std::string GetRightDebugText();
    static std::string GetQualityOutput();
    std::string GetDeviceAnalyserOutput();

private:
    std::unique_ptr<DeviceAnalyser> analyser;
};

}  // namespace VexloEngine
