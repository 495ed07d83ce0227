return { { id = 1, name = "Travelling robe" } }
