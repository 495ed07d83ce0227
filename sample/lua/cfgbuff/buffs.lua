return { { id = 1, name = "Calm breath", seconds = 10 } }
