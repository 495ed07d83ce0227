return { { id = 1, name = "dust" } }
