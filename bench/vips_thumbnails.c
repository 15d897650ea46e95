/* libvips used the fastest way: one process, vips_thumbnail for each file, a
 * number of threads each taking the next file, as toskavel-batch's workers do.
 * Each file is saved as vipsthumbnail saves it (same name, the format's
 * defaults), at exactly the size given, as vipsthumbnail --size WxH! does. Usage: vips_thumbnails TARGETS SOURCE DESTINATION THREADS, where
 * TARGETS has a line "name width height" per file. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

#include <vips/vips.h>

struct target {
    char name[256];
    int width;
    int height;
};

static struct target targets[4096];
static int target_count;
static int next_target;
static int failures;
static const char *source;
static const char *destination;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

static int take_next(void)
{
    pthread_mutex_lock(&lock);
    int index = next_target < target_count ? next_target++ : -1;
    pthread_mutex_unlock(&lock);
    return index;
}

static int thumbnail(const struct target *t)
{
    char in[4096], out[4096];
    snprintf(in, sizeof in, "%s/%s", source, t->name);
    snprintf(out, sizeof out, "%s/%s", destination, t->name);
    VipsImage *image;
    if (vips_thumbnail(in, &image, t->width, "height", t->height, "size", VIPS_SIZE_FORCE, NULL))
        return -1;
    int status = vips_image_write_to_file(image, out, NULL);
    g_object_unref(image);
    return status;
}

static void *work(void *unused)
{
    (void)unused;
    for (int index; (index = take_next()) >= 0;)
        if (thumbnail(&targets[index])) {
            pthread_mutex_lock(&lock);
            fprintf(stderr, "%s: %s\n", targets[index].name, vips_error_buffer());
            vips_error_clear();
            failures++;
            pthread_mutex_unlock(&lock);
        }
    vips_thread_shutdown();
    return NULL;
}

int main(int argc, char **argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: vips_thumbnails TARGETS SOURCE DESTINATION THREADS\n");
        return 2;
    }
    if (VIPS_INIT(argv[0]))
        vips_error_exit(NULL);
    source = argv[2];
    destination = argv[3];
    int thread_count = atoi(argv[4]);
    FILE *list = fopen(argv[1], "r");
    if (!list || thread_count < 1 || thread_count > 64) {
        fprintf(stderr, "vips_thumbnails: cannot read %s, or bad thread count\n", argv[1]);
        return 2;
    }
    while (target_count < 4096) {
        struct target *t = &targets[target_count];
        if (fscanf(list, "%255s %d %d", t->name, &t->width, &t->height) != 3)
            break;
        target_count++;
    }
    fclose(list);

    pthread_t threads[64];
    for (int i = 0; i < thread_count; i++)
        pthread_create(&threads[i], NULL, work, NULL);
    for (int i = 0; i < thread_count; i++)
        pthread_join(threads[i], NULL);
    vips_shutdown();
    return failures ? 1 : 0;
}
