#pragma once
// The training run: a fresh 8-4-4 backpropagation network taught a training
// set pattern by pattern, epoch after epoch, until one epoch has every output
// of every pattern within the tolerance or the caller clears `running`.

#include "learning/backprop.h"
#include "training/training_set.h"

#include <functional>
#include <memory>
#include <string>

// Sends a progress line to `progress` after epochs 0, 100, 200 ... and the
// closing line at the end; calls `idle` once after every epoch (that is where
// a stop request, clearing `running`, comes in: the epoch in progress is
// always finished). Clears `running` when it ends and returns the network,
// trained as far as it got (untrained for an empty set).
std::unique_ptr<GENERIC_BACKPROP_NETWORK>
train_network(const TRAINING_SET& set, double learning_rate, double momentum, double tolerance,
              bool& running, const std::function<void(const std::string&)>& progress,
              const std::function<void()>& idle);
