#pragma once

#include <QPainterPath>

#include "models/ai_inference_backend.h"

// The mark of a backend on a 24 × 24 grid: a grid for the tiled CPU kernels, a speedometer for the SIMD ones and
// a lightning bolt for the GPU.
QPainterPath backendMark(AIInferenceBackend backend);
