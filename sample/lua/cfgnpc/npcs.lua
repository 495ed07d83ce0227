return { { id = 1, name = "Gatekeeper", map = 1 } }
