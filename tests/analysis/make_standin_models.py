#!/usr/bin/python3
"""Writes the small stand-in ONNX models that the analysis tests run.

The similarity model is not shipped with the sources, and the face tests need
detector outputs whose every value is known, so the tests build these models
themselves:

  embedder.onnx            input "image" [1,3,288,288] float32; output
                           "embedding" [1,3,4,4]: the largest value of each
                           72x72 cell, times 16, rounded to an integer, so a
                           quarter turn of the picture only moves the cells
                           and every sum over the output is exact.
  embedder_mean_cells.onnx input "image" [1,3,288,288] float32; output
                           "embedding" [1,3,4,4] float32: the mean of each
                           72x72 cell, so pictures with alike colour layouts
                           lie close and unlike ones far apart.
  embedder_float16.onnx    the same with a float16 output.
  embedder_two_inputs.onnx a second input that a run never feeds.
  embedder_no_outputs.onnx a graph that declares no output.
  face_fixed.onnx          the face detector's input and its twelve outputs
                           (cls/obj/bbox/kps at strides 8, 16, 32) as constants
                           that place a few known detections.
  face_without_kps32.onnx  face_fixed without the output "kps_32".
  face_short.onnx          face_fixed whose stride-32 outputs hold fewer values
                           than there are cells.
  face_eyes.onnx           four faces of stride 32 with landmarks placed for the
                           closed-eye rules (see EYE_FACE_CELLS).
  eye_mean.onnx            the eye classifier's input "input.1" [1,3,32,32];
                           output "19" [1,2,1,1]: twice the mean input value,
                           then 0, so a crop's brightness sets its score.

Usage: make_standin_models.py <output folder>
"""
import math
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = [helper.make_opsetid("", 13)]


def save(model, folder, name):
    onnx.checker.check_model(model)
    onnx.save(model, os.path.join(folder, name))


def embedder(out_type=TensorProto.FLOAT, two_inputs=False, no_outputs=False):
    image = helper.make_tensor_value_info("image", TensorProto.FLOAT, [1, 3, 288, 288])
    inputs = [image]
    nodes = []
    source = "image"
    if two_inputs:
        inputs.append(helper.make_tensor_value_info("extra", TensorProto.FLOAT, [1]))
        nodes.append(helper.make_node("Add", ["image", "extra"], ["summed"]))
        source = "summed"
    nodes += [
        helper.make_node("MaxPool", [source], ["pooled"], kernel_shape=[72, 72], strides=[72, 72]),
        helper.make_node("Mul", ["pooled", "sixteen"], ["scaled"]),
        helper.make_node("Round", ["scaled"], ["rounded"]),
    ]
    if out_type == TensorProto.FLOAT:
        nodes.append(helper.make_node("Identity", ["rounded"], ["embedding"]))
    else:
        nodes.append(helper.make_node("Cast", ["rounded"], ["embedding"], to=out_type))
    outputs = [] if no_outputs else [helper.make_tensor_value_info("embedding", out_type, [1, 3, 4, 4])]
    sixteen = numpy_helper.from_array(np.array(16.0, dtype=np.float32), "sixteen")
    graph = helper.make_graph(nodes, "embedder", inputs, outputs, [sixteen])
    return helper.make_model(graph, opset_imports=OPSET)


def mean_cells_embedder():
    image = helper.make_tensor_value_info("image", TensorProto.FLOAT, [1, 3, 288, 288])
    nodes = [helper.make_node("AveragePool", ["image"], ["embedding"], kernel_shape=[72, 72], strides=[72, 72])]
    out = helper.make_tensor_value_info("embedding", TensorProto.FLOAT, [1, 3, 4, 4])
    return helper.make_model(helper.make_graph(nodes, "mean_cells", [image], [out]), opset_imports=OPSET)


# Detections of face_fixed, each (stride, row, column, cls, obj, dx, dy, lw, lh,
# five landmark offsets). The tests compute the expected faces by hand.
FACE_CELLS = [
    # stride 8, cell (10, 20): score sqrt(1 * 0.81) rounds to exactly 0.9 and is kept
    (8, 10, 20, 1.0, 0.81, 0.0, 0.0, 0.0, 0.0, [(0.5, 0.25), (1.5, 0.25), (1.0, 1.0), (0.5, 1.5), (1.5, 1.5)]),
    # stride 8, cell (10, 30): score sqrt(0.8) < 0.9 is skipped
    (8, 10, 30, 1.0, 0.8, 0.0, 0.0, 0.0, 0.0, [(0, 0)] * 5),
    # stride 8, cell (40, 40): a class score that is not a number is skipped
    (8, 40, 40, float("nan"), 1.0, 0.0, 0.0, 0.0, 0.0, [(0, 0)] * 5),
    # stride 16, cell (30, 5): score 1 (clamped from above), box 4x2 cells
    (16, 30, 5, 2.0, 1.0, 0.5, 0.25, math.log(4.0), math.log(2.0), [(0, 0), (1, 0), (0.5, 0.5), (0, 1), (1, 1)]),
    # stride 32, cell (2, 3): score 0.95 exactly as the square root of 0.95 * 0.95
    (32, 2, 3, 0.95, 0.95, 0.0, 0.0, 0.0, 0.0, [(0, 0)] * 5),
    # stride 32, cell (10, 10): centred on input pixel (320, 320), box 1x1 cells
    (32, 10, 10, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, [(0, 0)] * 5),
    # stride 16, cell (1, 1): the same score as the face of stride 32, cell (2, 3), far from it
    (16, 1, 1, 0.95, 0.95, 0.0, 0.0, 0.0, 0.0, [(0, 0)] * 5),
]


def eye_face(row, column, score, size, eye_gap, nose_drop):
    """A stride-32 face whose box is size x size pixels around its cell's
    corner, eyes eye_gap pixels apart 10 pixels above that point, and the nose
    nose_drop pixels below the eyes' midpoint."""
    def offset(px):
        return px / 32.0
    half = eye_gap / 2.0
    marks = [(offset(-half), offset(-10)), (offset(half), offset(-10)), (0.0, offset(-10 + nose_drop)),
             (offset(-10), offset(30)), (offset(10), offset(30))]
    return (32, row, column, score, score, 0.0, 0.0, math.log(size / 32.0), math.log(size / 32.0), marks)


# Faces of face_eyes, at input (160, 160), (480, 160), (160, 480), (480, 480):
EYE_FACE_CELLS = [
    eye_face(5, 5, 1.0, 128, 40, 20),     # judged: eyes 40 apart, nose 20 below
    eye_face(5, 15, 0.99, 128, 40, 20),   # judged; the later of the two largest
    eye_face(15, 5, 0.98, 64, 40, 40),    # turned away: frontal 0.5
    eye_face(15, 15, 0.97, 64, 35, 17.5), # eyes too close together
]


def face_outputs(short=False, cells_list=None):
    cells_list = FACE_CELLS if cells_list is None else cells_list
    arrays = {}
    for st in (8, 16, 32):
        n = 640 // st
        cls = np.zeros(n * n, dtype=np.float32)
        obj = np.zeros(n * n, dtype=np.float32)
        bbox = np.zeros(4 * n * n, dtype=np.float32)
        kps = np.zeros(10 * n * n, dtype=np.float32)
        for (s, r, c, cl, ob, dx, dy, lw, lh, marks) in cells_list:
            if s != st:
                continue
            i = r * n + c
            cls[i], obj[i] = cl, ob
            bbox[4 * i:4 * i + 4] = (dx, dy, lw, lh)
            for k, (mx, my) in enumerate(marks):
                kps[10 * i + 2 * k] = mx
                kps[10 * i + 2 * k + 1] = my
        cells = n * n
        if short and st == 32:
            # too few values: the last row of cells is missing
            cells = n * (n - 1)
            cls, obj, bbox, kps = cls[:cells], obj[:cells], bbox[:4 * cells], kps[:10 * cells]
        arrays[f"cls_{st}"] = cls.reshape(1, cells, 1)
        arrays[f"obj_{st}"] = obj.reshape(1, cells, 1)
        arrays[f"bbox_{st}"] = bbox.reshape(1, cells, 4)
        arrays[f"kps_{st}"] = kps.reshape(1, cells, 10)
    return arrays


def face_model(leave_out=None, short=False, cells_list=None):
    image = helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, 640, 640])
    nodes, outputs, inits = [], [], []
    # Every output also depends on the input (times zero), so the run reads it.
    nodes.append(helper.make_node("ReduceMax", ["input"], ["peak"], keepdims=0))
    nodes.append(helper.make_node("Mul", ["peak", "zero"], ["nothing"]))
    inits.append(numpy_helper.from_array(np.array(0.0, dtype=np.float32), "zero"))
    for name, values in face_outputs(short, cells_list).items():
        if name == leave_out:
            continue
        inits.append(numpy_helper.from_array(values, name + "_value"))
        nodes.append(helper.make_node("Add", [name + "_value", "nothing"], [name]))
        outputs.append(helper.make_tensor_value_info(name, TensorProto.FLOAT, list(values.shape)))
    graph = helper.make_graph(nodes, "face", [image], outputs, inits)
    return helper.make_model(graph, opset_imports=OPSET)


def eye_mean_model():
    crop = helper.make_tensor_value_info("input.1", TensorProto.FLOAT, [1, 3, 32, 32])
    nodes = [
        helper.make_node("ReduceMean", ["input.1"], ["mean"], keepdims=1),
        helper.make_node("Mul", ["mean", "two"], ["doubled"]),
        helper.make_node("Concat", ["doubled", "zero"], ["19"], axis=1),
    ]
    inits = [
        numpy_helper.from_array(np.array(2.0, dtype=np.float32), "two"),
        numpy_helper.from_array(np.zeros((1, 1, 1, 1), dtype=np.float32), "zero"),
    ]
    out = helper.make_tensor_value_info("19", TensorProto.FLOAT, [1, 2, 1, 1])
    return helper.make_model(helper.make_graph(nodes, "eye", [crop], [out], inits), opset_imports=OPSET)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    save(embedder(), folder, "embedder.onnx")
    save(mean_cells_embedder(), folder, "embedder_mean_cells.onnx")
    save(embedder(out_type=TensorProto.FLOAT16), folder, "embedder_float16.onnx")
    save(embedder(two_inputs=True), folder, "embedder_two_inputs.onnx")
    # The checker refuses a graph without outputs; the runtime is the judge here.
    onnx.save(embedder(no_outputs=True), os.path.join(folder, "embedder_no_outputs.onnx"))
    save(face_model(), folder, "face_fixed.onnx")
    save(face_model(leave_out="kps_32"), folder, "face_without_kps32.onnx")
    save(face_model(short=True), folder, "face_short.onnx")
    save(face_model(cells_list=EYE_FACE_CELLS), folder, "face_eyes.onnx")
    save(eye_mean_model(), folder, "eye_mean.onnx")


if __name__ == "__main__":
    main()
