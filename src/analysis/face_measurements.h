// The face and closed-eye parts of a photo's measurements: how many faces,
// how sharp the largest one is, and how many faces have both eyes closed.
//
// This is the model step of the measurements: `measure_luma` gives the
// model-free parts, and `add_face_measurements` adds the four face parts on
// top when the face models are installed. A face is judged for closed eyes
// only when it is large enough (eyes at least 36 pixels apart) and frontal
// enough (nose near the eyes' midpoint) for an eye crop to mean something.
//
// See also: measurements.h (model-free parts), face_detector.h, eye_classifier.h.
#pragma once

#include "analysis/session_pool.h"
#include "core/image.h"
#include "core/photo.h"

namespace vallix {

class AppHandle;

// The face models a scan holds while it runs. An eye classifier is only ever
// used together with a face detector.
struct FaceModels {
  SharedSessionPool detector;  // null: no face step at all
  SharedSessionPool eyes;      // null: faces are counted, eyes not judged
};

// The face models of the resource directory: the detector's pool, and the eye
// classifier's only when there is a detector.
FaceModels locate_face_models(const AppHandle& app);

// Lets go of the pools a scan held (the session cache keeps its own reference).
void drop_model_sessions(FaceModels& models);

// Adds `faces`, `face_sharpness`, `faces_closed` and `closed_eyes` to
// `measurements`, whose exposure parts must already be set (a photo that is
// too dark or too bright is not searched for faces). `luma` is the photo's
// full-size `badshot::luma8`. Parts that cannot be measured stay absent; a
// model that fails leaves its parts absent. Never fails.
void add_face_measurements(const Rgb8Image& photo, const LumaImage& luma, const FaceModels& models,
                           Measurements& measurements);
// The same with the photo's copy already resized to its face letterbox size
// (`face_letterbox` of the photo's width and height).
void add_face_measurements(const Rgb8Image& letterboxed, uint32_t width, uint32_t height, const LumaImage& luma,
                           const FaceModels& models, Measurements& measurements);

// Every measurement of a photo: `measure_luma` of its luma image, plus the face
// parts when `models` has a detector.
Measurements measure_photo(const Rgb8Image& photo, const FaceModels& models);

}  // namespace vallix
