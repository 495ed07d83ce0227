return { valley = { grid = "valley.block" } }
