extends SceneTree
# Per-frame time of a tween workload: medians over batches of frames.
var workload = ""
var frame = 0
var batch_start = 0
var batches = []
const WARM_UP = 120
const BATCH = 200
var batch_count = 7

func _initialize():
	for a in OS.get_cmdline_args():
		if a.begins_with("workload="):
			workload = a.substr(9)
		if a.begins_with("batches="):
			batch_count = int(a.substr(8))
	# One repeating Tween per length: a Tween repeats when its longest
	# interpolation ends, so with one Tween for all the short ones would sit
	# finished most of the time. Each length its own, every tween runs always.
	var tweens = []
	for l in range(7):
		var tw = Tween.new()
		tw.repeat = true
		root.add_child(tw)
		tweens.append(tw)
	if workload == "tweens":
		for i in range(1000):
			var n = Node2D.new()
			root.add_child(n)
			var k = float(i % 97) / 97.0
			var t = 0.5 + 0.25 * (i % 7)
			var tween = tweens[i % 7]
			if i % 2 == 0:
				tween.interpolate_property(n, "position", Vector2(0, 0), Vector2(-4 + 8 * k, 2 - 4 * k), t, Tween.TRANS_SINE, Tween.EASE_IN_OUT)
			else:
				tween.interpolate_property(n, "scale", Vector2(1, 1), Vector2(0.5 + k, 1.5 - k), t, Tween.TRANS_SINE, Tween.EASE_IN_OUT)
	elif workload == "sprites":
		for i in range(100):
			var s = Sprite.new()
			root.add_child(s)
			var k = float(i % 97) / 97.0
			var t = 0.5 + 0.25 * (i % 7)
			var tween = tweens[i % 7]
			tween.interpolate_property(s, "position", Vector2(0, 0), Vector2(-4 + 8 * k, 2 - 4 * k), t, Tween.TRANS_SINE, Tween.EASE_IN_OUT)
			tween.interpolate_property(s, "rotation_degrees", 0.0, 360.0, t, Tween.TRANS_SINE, Tween.EASE_IN_OUT)
	for tw in tweens:
		tw.start()

func _idle(delta):
	frame += 1
	if frame == WARM_UP:
		batch_start = OS.get_ticks_usec()
	elif frame > WARM_UP and (frame - WARM_UP) % BATCH == 0:
		var now = OS.get_ticks_usec()
		batches.append(float(now - batch_start) / BATCH)
		batch_start = now
		if batches.size() == batch_count:
			batches.sort()
			print("GODOT\t%s\t%f" % [workload, batches[batches.size() / 2]])
			quit()
	return false
